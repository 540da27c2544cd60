/*
 * MoveOldSettingsFile moves the settings file from the program folder into the data folder,
 * owner-only, and returns an outcome. TargetExists leaves both files as they were, NothingToMove
 * covers a missing old file, and Failed keeps the old file when the target folder does not exist.
 * OldSettingsMessage builds the notice naming both folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/OldSettingsMove.h"
#include "support/TempDataDir.h"

namespace {
class OldSettingsMoveTest : public ::testing::Test {
protected:
    // Both folder paths end in '/', so file names are appended to them directly.
    void SetUp() override {
        ASSERT_EQ(mkdir(programDir.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(dataDir.c_str(), 0700), 0);
    }
    TempDataDir temp;
    std::string programDir = temp.root() + "/program/";
    std::string dataDir = temp.root() + "/data/";
};
}  // namespace

TEST_F(OldSettingsMoveTest, OldFileMovesIntoTheDataFolder) {
    ASSERT_TRUE(WriteFile(programDir + "Morlavintex.ini", "[Advanced]\nUseLog=1\n"));
    EXPECT_EQ(MoveOldSettingsFile(programDir, dataDir), OldSettingsMove::Moved);
    EXPECT_FALSE(FileExists(programDir + "Morlavintex.ini"));
    EXPECT_EQ(ReadFile(dataDir + "Morlavintex.ini"), "[Advanced]\nUseLog=1\n");
    struct stat info{};
    ASSERT_EQ(stat((dataDir + "Morlavintex.ini").c_str(), &info), 0);
    // The moved file ends up readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OldSettingsMoveTest, ExistingSettingsAreNeverOverwritten) {
    ASSERT_TRUE(WriteFile(programDir + "Morlavintex.ini", "old"));
    ASSERT_TRUE(WriteFile(dataDir + "Morlavintex.ini", "current"));
    EXPECT_EQ(MoveOldSettingsFile(programDir, dataDir), OldSettingsMove::TargetExists);
    EXPECT_EQ(ReadFile(dataDir + "Morlavintex.ini"), "current");
    EXPECT_EQ(ReadFile(programDir + "Morlavintex.ini"), "old");
}

TEST_F(OldSettingsMoveTest, NothingToMove) {
    // With no old file in either folder there is nothing to move.
    EXPECT_EQ(MoveOldSettingsFile(programDir, dataDir), OldSettingsMove::NothingToMove);
    EXPECT_EQ(MoveOldSettingsFile(dataDir, dataDir), OldSettingsMove::NothingToMove);
}

TEST_F(OldSettingsMoveTest, UnwritableDataFolderFailsAndKeepsTheOldFile) {
    ASSERT_TRUE(WriteFile(programDir + "Morlavintex.ini", "old"));
    // This folder is never created, so the move must fail and the old file must stay.
    const std::string missing = temp.root() + "/missing/";
    EXPECT_EQ(MoveOldSettingsFile(programDir, missing), OldSettingsMove::Failed);
    EXPECT_EQ(ReadFile(programDir + "Morlavintex.ini"), "old");
}

TEST(OldSettingsMessage, NamesBothFolders) {
    // The message points at a "data/" folder under the program folder.
    EXPECT_EQ(OldSettingsMessage("/opt/m/", "/home/u/.local/share/Ostrawendel/Morlavintex/"),
              "Old datafolder detected. Moving configuration file to new folder.\n"
              "If you want to keep the scanned data please copy the contents of \n"
              "/opt/m/data/\nto\n/home/u/.local/share/Ostrawendel/Morlavintex/");
}
