/*
 * Checks connecting to the test news server through AppCore::Connect, and selecting groups with
 * SetGroup, both with and without a login. The suite prepares its group once. Each SetUp stops the
 * test if that preparation returned a reason. It then marks the run as running, enables the first
 * slot, and allows one retry with a wait hook that returns at once, so Connect(0, ...) can run
 * outside a download. UseServer swaps the single configured server before each connect, and the
 * status field records what Connect reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InnServer.h"
#include "app/AppCore.h"
#include "net/ReplyCode.h"
#include "support/RecordingUiPort.h"

namespace {
const char* const kGroup = "morlavintex.test.connect";

class InnConnect : public testing::Test {
protected:
    // Empty when the group is ready, otherwise the reason. It is static, so every test sees the
    // one result.
    static void SetUpTestSuite() { started = InnServer::PrepareGroup(kGroup); }
    void SetUp() override {
        ASSERT_EQ(started, "") << "INN is not usable";
        core.run.m_running = 1;
        core.run.m_slotEnabled[0] = 1;
        core.settings.m_ConnectionRetries = 1;
        core.run.SetWaitHook([](int, int64_t) {});
    }
    void UseServer(const char* host, const std::string& user = {}, const std::string& password = {}) {
        core.settings.SetServers({Newsserver{password, user, host, 0, InnServer::kPort, 0}});
    }

    static inline std::string started;
    RecordingUiPort ui;
    AppCore core{ui};
    StatusText status;
};

TEST_F(InnConnect, ReaderWithoutLoginSelectsGroups) {
    UseServer(InnServer::kOpenHost);
    auto stream = core.Connect(0, &status);
    ASSERT_NE(stream, nullptr) << status.Get();
    EXPECT_EQ(core.SetGroup(*stream, kGroup), 1);
    EXPECT_EQ(core.SetGroup(*stream, "morlavintex.test.does-not-exist"), 0);
    EXPECT_EQ(core.SetGroup(*stream, std::string(kGroup) + "\r\nPOST"), 0);
    EXPECT_EQ(core.SetGroup(*stream, kGroup), 1);  // the refused name sent nothing
}

TEST_F(InnConnect, LoginWhereTheServerAsksForIt) {
    const std::string password = InnServer::ResetLogin("tester");
    ASSERT_FALSE(password.empty());

    UseServer(InnServer::kLoginHost);
    auto anonymous = core.Connect(0, &status);
    ASSERT_NE(anonymous, nullptr) << status.Get();
    EXPECT_EQ(core.SetGroup(*anonymous, kGroup), 0);  // 480: authentication required

    UseServer(InnServer::kLoginHost, "tester", password);
    auto stream = core.Connect(0, &status);
    ASSERT_NE(stream, nullptr) << status.Get();
    EXPECT_EQ(core.SetGroup(*stream, kGroup), 1);

    UseServer(InnServer::kLoginHost, "tester", password + "x");
    // With a wrong password Connect gives no stream, and the status text is left at the host and
    // the first try's text.
    EXPECT_EQ(core.Connect(0, &status), nullptr);
    EXPECT_EQ(status.Get(), std::string(InnServer::kLoginHost) + ":Trying news server...(0)");
}

TEST_F(InnConnect, RefusedLoginShowsTheServersReply) {
    const std::string password = InnServer::ResetLogin("refused");
    ASSERT_FALSE(password.empty());
    UseServer(InnServer::kLoginHost, "refused", "wrong");
    std::vector<std::string> texts;
    status.SetObserver([&](const std::string& text) { texts.push_back(text); });
    EXPECT_EQ(core.Connect(0, &status), nullptr);
    ASSERT_GE(texts.size(), 2u);
    // rfind at position 0 tests for a prefix: the second status text must start with the host and
    // the server's 481 refusal.
    EXPECT_EQ(texts[1].rfind(std::string(InnServer::kLoginHost) + ":Connect Failed!! 481", 0), 0u) << texts[1];
}
}  // namespace
