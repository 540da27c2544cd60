// The file a queue row's download writes: recorded before it is made, claimed by one row only,
// and written again from the start when the download starts again.
#include "download/DownloadOutput.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/Group.h"
#include "store/OpenGroups.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

namespace {
class DownloadOutputTest : public ::testing::Test {
protected:
    DownloadOutputTest() {
        std::filesystem::create_directories(dir);
        EXPECT_EQ(queue->Open(), 1);
    }
    ~DownloadOutputTest() override { OpenGroups().Clear(); }

    // Opens the row's output for the name the data give, writes `text` and closes it; returns
    // the path written, or "" when it could not be opened.
    std::string Write(const std::string& id, const std::string& name, const std::string& text, bool renameExisting) {
        DownloadOutput output(files, id, dir, renameExisting);
        std::string path = dir + name, error;
        auto file = output.Open(path, error);
        if (!file) return {};
        EXPECT_TRUE(file->Write(text));
        EXPECT_TRUE(file->Close());
        return path;
    }

    TempDataDir temp;
    MessageCapture messages;
    std::string dir = temp.root() + "/downloads/";
    std::shared_ptr<Group> queue = Group::MakeReserved("queue");
    PartialFiles files{queue};
};

TEST_F(DownloadOutputTest, WithoutRenameTheNameIsRecordedAndAnOldFileOverwritten) {
    ASSERT_TRUE(WriteFile(dir + "x.bin", "an older file of that name"));
    EXPECT_EQ(Write("row", "x.bin", "new", false), dir + "x.bin");
    EXPECT_EQ(ReadFile(dir + "x.bin"), "new");
    EXPECT_EQ(files.Find("row"), dir + "x.bin");
}

TEST_F(DownloadOutputTest, WithRenameTheFirstNameThatNoFileAndNoOtherRowHasIsClaimed) {
    ASSERT_TRUE(WriteFile(dir + "x.bin", "the user's"));
    // Another slot has claimed x_1.bin and not yet made it.
    ASSERT_EQ(files.Record("other", dir + "x_1.bin"), PartialFiles::Claim::Recorded);
    EXPECT_EQ(Write("row", "x.bin", "mine", true), dir + "x_2.bin");
    EXPECT_EQ(files.Find("row"), dir + "x_2.bin");
    EXPECT_EQ(ReadFile(dir + "x.bin"), "the user's");
    EXPECT_EQ(FileNamesIn(dir), (std::vector<std::string>{"x.bin", "x_2.bin"}));
}

TEST_F(DownloadOutputTest, ADownloadStartedAgainWritesItsOwnFileFromTheStart) {
    for (bool renameExisting : {true, false}) {
        SCOPED_TRACE(renameExisting ? "RenameExisting" : "overwrite");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(WriteFile(dir + "x.bin", "the user's"));
        // The run that was cut short claimed x_1.bin and wrote part of it.
        ASSERT_TRUE(WriteFile(dir + "x_1.bin", "the first half of the file"));
        ASSERT_EQ(files.Record("row", dir + "x_1.bin"), PartialFiles::Claim::Recorded);
        EXPECT_EQ(Write("row", "x.bin", "whole", renameExisting), dir + "x_1.bin");
        EXPECT_EQ(ReadFile(dir + "x_1.bin"), "whole");
        EXPECT_EQ(ReadFile(dir + "x.bin"), "the user's");
        EXPECT_EQ(FileNamesIn(dir), (std::vector<std::string>{"x.bin", "x_1.bin"}));
    }
}

TEST_F(DownloadOutputTest, ARecordOutsideTheDownloadFolderIsPassedOver) {
    const std::string elsewhere = temp.root() + "/elsewhere.bin";
    ASSERT_TRUE(WriteFile(elsewhere, "not a download"));
    ASSERT_EQ(files.Record("row", elsewhere), PartialFiles::Claim::Recorded);
    EXPECT_EQ(Write("row", "x.bin", "data", true), dir + "x.bin");
    EXPECT_EQ(ReadFile(elsewhere), "not a download");
    EXPECT_EQ(files.Find("row"), dir + "x.bin");
}

TEST_F(DownloadOutputTest, AFileThatCannotBeMadeLeavesNoRecord) {
    for (bool renameExisting : {true, false}) {
        const std::string missing = dir + "missing/";
        DownloadOutput output(files, "row", missing, renameExisting);
        std::string path = missing + "x.bin", error;
        EXPECT_EQ(output.Open(path, error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(files.Find("row"), std::nullopt);
    }
}

TEST_F(DownloadOutputTest, WithoutAnOpenQueueNamesAreClaimedAsBefore) {
    queue->Close();
    ASSERT_TRUE(WriteFile(dir + "x.bin", "the user's"));
    EXPECT_EQ(Write("row", "x.bin", "mine", true), dir + "x_1.bin");
    EXPECT_EQ(Write("row", "x.bin", "again", false), dir + "x.bin");
    EXPECT_EQ(ReadFile(dir + "x_1.bin"), "mine");
    EXPECT_EQ(ReadFile(dir + "x.bin"), "again");
}
}  // namespace
