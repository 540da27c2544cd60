#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/AppCore.h"
#include "store/DataDir.h"
#include "store/Log.h"
#include "store/OptionsFile.h"
#include "store/ProcessSettings.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"
#include "support/TempDataDir.h"

namespace {
class AppCoreOptions : public ::testing::Test {
protected:
    void TearDown() override {
        UseLog = kDefaultUseLog;
        CloseLog();
    }
    std::unique_ptr<AppCore> MakeCore() { return std::make_unique<AppCore>(ui, std::make_unique<MemoryPasswordStore>()); }

    TempDataDir dir;
    RecordingUiPort ui;
};
}  // namespace

TEST_F(AppCoreOptions, SavesIntoTheDataFolderAndLoadsBack) {
    UseLog = 1;
    auto core = MakeCore();
    core->settings.m_UseThreads = 12;
    core->settings.SetServers({Newsserver{"pw", "user", "news.example.net", 0, 119, 0}});
    EXPECT_EQ(core->SaveOptions(), 1);
    EXPECT_TRUE(FileExists(dir.dataDir() + "Morlavintex.ini"));
    EXPECT_NE(ReadFile(dir.dataDir() + "log.txt").find(" - Options saved.\n"), std::string::npos);
    EXPECT_TRUE(ui.messages().empty());

    auto next = MakeCore();
    next->LoadOptions();
    EXPECT_EQ(next->settings.m_UseThreads, 12);
    ASSERT_EQ(next->settings.Servers()->size(), 1u);
    EXPECT_EQ((*next->settings.Servers())[0].host, "news.example.net");
}

TEST_F(AppCoreOptions, AFailedSaveIsShownToTheUser) {
    std::filesystem::create_directories(SettingsFilePath() + ".tmp");  // nothing can be written
    auto core = MakeCore();
    EXPECT_EQ(core->SaveOptions(), 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].find("The settings could not be saved."), std::string::npos) << ui.messages()[0];
    EXPECT_FALSE(FileExists(SettingsFilePath()));
}

// The thread bar shows UseThreads rows: the slots beyond them never run, so every thread the
// work starts has a row with its text, its progress and its kill button.
TEST_F(AppCoreOptions, SlotsBeyondTheShownRowsAreOffAfterTheLoad) {
    ASSERT_TRUE(EnsureDataDir());
    ASSERT_TRUE(WriteFile(SettingsFilePath(), "[UseThreads]\nThread1=0\nThread5=1\n[Advanced]\nUseThreads=3\n"));
    auto core = MakeCore();
    core->LoadOptions();
    std::vector<int> enabled;
    for (const auto& slot : core->run.m_slotEnabled) enabled.push_back(slot.load());
    std::vector<int> expected(kSlotCount, 0);
    expected[0] = expected[2] = 1;  // slot 1 stays as it was switched off
    EXPECT_EQ(enabled, expected);

    // Saved so, the next start finds the same.
    EXPECT_EQ(core->SaveOptions(), 1);
    auto next = MakeCore();
    next->LoadOptions();
    for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_EQ(next->run.m_slotEnabled[slot].load(), expected[slot]) << slot;
}
