// Autograb All against the real news server: two subscribed groups, each with a yEnc file of
// several parts posted by uuenview; one run scans both and leaves each file byte for byte in its
// group's folder, made without a question.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "InnServer.h"
#include "app/AppCore.h"
#include "support/IdleSlots.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"
#include "support/SampleEncoders.h"
#include "support/TempDataDir.h"

namespace {
using namespace std::chrono_literals;
const std::vector<std::string> kGroups = {"morlavintex.test.autograb.one", "morlavintex.test.autograb.two"};

class InnAutograb : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const std::string& group : kGroups)
            if (started.empty()) started = InnServer::PrepareGroup(group);
    }

    void SetUp() override {
        ASSERT_EQ(started, "") << "INN is not usable";
        core.settings.SetServers({Newsserver{"", "", InnServer::kOpenHost, 0, InnServer::kPort, 0}});
        core.settings.m_BaseDir = temp.root() + "/downloads";
        core.settings.m_AutoCreateDirs = 0;  // a question would be answered No
        ui.setAnswer(Answer::No);
        core.settings.m_ConnectionRetries = 2;
        for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot < 3 ? 1 : 0;
        core.run.SetWaitHook([](int, int64_t) {});  // Autograb's pauses and the retry pauses pass at once
        ASSERT_EQ(core.OpenQueueAndLog(), 1);
    }
    void TearDown() override {
        core.run.StopAll();
        core.JoinAutograb();
        core.run.StopAndJoin();
    }

    // Posts a file of `bytes` random bytes to the group with uuenview (yEnc, 500 lines a part).
    std::string Post(const std::string& group, const std::string& name, size_t bytes) {
        const std::string path = temp.root() + "/" + name;
        const std::string data = RandomBytes(bytes, static_cast<uint32_t>(bytes + name.size()));
        EXPECT_TRUE(WriteFile(path, data));
        const std::string command = "NNTPSERVER=127.0.0.1 uuenview -y -500 -p " + group + " '" + path + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
        return data;
    }

    static inline std::string started;
    TempDataDir temp;
    RecordingUiPort ui;
    AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
};
}  // namespace

TEST_F(InnAutograb, EveryGroupsFileArrivesWhole) {
    const std::string tag = InnServer::RunTag();
    std::vector<std::pair<std::string, std::string>> files;  // path, data
    for (size_t i = 0; i < kGroups.size(); ++i) {
        const std::string name = "autograb-" + tag + "-" + std::to_string(i) + ".bin";
        files.emplace_back(core.settings.m_BaseDir + "/" + kGroups[i] + "/" + name, Post(kGroups[i], name, 150000 + 20000 * i));
        auto group = std::make_shared<Group>();
        group->SetName(kGroups[i]);
        group->SetFilter(tag);  // this run's posts only: the groups keep earlier runs' posts
        core.settings.m_subscribedGroups.push_back(group);
    }

    ASSERT_TRUE(core.StartAutograb());
    ASSERT_TRUE(core.WaitForAutograb(300s)) << "Autograb did not end";
    core.JoinAutograb();
    ASSERT_TRUE(WaitForIdleSlots(core.run, 120s));

    for (const auto& [path, data] : files) {
        ASSERT_TRUE(FileExists(path)) << path;
        EXPECT_TRUE(ReadFile(path) == data) << path;
    }
    EXPECT_TRUE(ui.questions().empty());
    EXPECT_EQ(core.settings.m_AutoCreateDirs, 0);
    EXPECT_EQ(ui.shownGroups(), (std::vector<std::string>{kGroups[0], kGroups[0] + " selected", kGroups[1],
                                                          kGroups[1] + " selected"}));
}
