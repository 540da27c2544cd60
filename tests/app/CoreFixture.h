#pragma once
// A fixture for the hub's display-free commands: AppCore with a recording UiPort, its queue and
// log open, in a private data folder; background work waited for.
#include <chrono>
#include <memory>

#include "app/AppCore.h"
#include "store/GroupRowsFixture.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"

class CoreTest : public GroupRows {
protected:
    void SetUp() override {
        GroupRows::SetUp();
        ASSERT_EQ(core.OpenQueueAndLog(), 1);
    }
    void TearDown() override {
        core.m_background.Join();
        core.run.StopAndJoin();
        GroupRows::TearDown();
    }
    void WaitForWork() { ASSERT_TRUE(core.m_background.WaitIdle(std::chrono::seconds(30))); }
    // A subscribed newsgroup, open.
    std::shared_ptr<Group> Subscribed(const std::string& name) {
        auto group = Newsgroup(name);
        core.settings.m_subscribedGroups.push_back(group);
        return group;
    }

    RecordingUiPort ui;
    AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
};
