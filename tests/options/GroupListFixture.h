#pragma once
// What the group-list retrieval tests share: a data folder, the fake news server, an open
// group-list store, the server list pointing at the fake server, and a socket time-out that the
// test chooses (put back afterwards).
#include <gtest/gtest.h>

#include <memory>

#include "options/GroupListRetrieval.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/GreetedConnection.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

class GroupListFixture : public testing::Test {
protected:
    explicit GroupListFixture(int64_t socketTimeout) { SocketTimeout = socketTimeout; }
    ~GroupListFixture() override { SocketTimeout = savedTimeout; }
    void SetUp() override { ASSERT_EQ(store->Open(), 1); }

    int64_t savedTimeout = SocketTimeout;
    TempDataDir dir;
    MessageCapture messages;
    FakeNntpServer server;
    std::shared_ptr<Groups> store = std::make_shared<Groups>();
    ServerList servers = {Newsserver{"", "", "127.0.0.1", 0, server.port(), 0}};
};
