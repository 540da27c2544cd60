// The file a queue row's download writes: recorded before it is made, claimed by one row only,
// written again from the start when the download starts again, and never by two slots at once.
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
        DownloadOutput output(files, id, dir, renameExisting, writing);
        std::string path = dir + name, error, busy;
        auto file = output.Open(path, error, busy);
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
    FilesBeingWritten writing;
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
        DownloadOutput output(files, "row", missing, renameExisting, writing);
        std::string path = missing + "x.bin", error, busy;
        EXPECT_EQ(output.Open(path, error, busy), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(busy, "");
        EXPECT_EQ(files.Find("row"), std::nullopt);
        EXPECT_FALSE(writing.IsHeld(path));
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
// The file is held from its open to its close: another slot's download of the same name is told
// to wait for it, and the file is left as its writer makes it.
TEST_F(DownloadOutputTest, AFileIsHeldUntilClosedAndAnotherRowWaitsForIt) {
    DownloadOutput output(files, "first", dir, false, writing);
    std::string path = dir + "x.bin", error, busy;
    auto file = output.Open(path, error, busy);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(writing.IsHeld(dir + "x.bin"));
    EXPECT_TRUE(writing.IsHeld(dir + ".//x.bin"));  // one file, one hold, however it is named
    ASSERT_TRUE(file->Write("the first row's"));

    DownloadOutput second(files, "second", dir, false, writing);
    std::string secondPath = dir + "x.bin";
    EXPECT_EQ(second.Open(secondPath, error, busy), nullptr);
    EXPECT_EQ(busy, dir + "x.bin");
    EXPECT_EQ(files.Find("second"), std::nullopt);

    ASSERT_TRUE(file->Close());
    EXPECT_FALSE(writing.IsHeld(dir + "x.bin"));
    EXPECT_EQ(ReadFile(dir + "x.bin"), "the first row's");
    EXPECT_EQ(Write("second", "x.bin", "the second row's", false), dir + "x.bin");  // overwritten as always
    EXPECT_EQ(ReadFile(dir + "x.bin"), "the second row's");
}

// What a row does with a name another slot writes: without RenameExisting it waits for the file,
// also for the file its earlier run began; with it, it takes the next free name at once.
TEST_F(DownloadOutputTest, ANameAnotherSlotWritesIsWaitedForOrPassedOver) {
    struct Case {
        const char* what;
        bool renameExisting;
        const char* recorded;  // the row's file from an earlier run, or null
        const char* expectedBusy;
        const char* expectedPath;
    };
    for (const Case& c : {Case{"overwrite", false, nullptr, "x.bin", ""},
                          Case{"its earlier file", true, "x.bin", "x.bin", ""},
                          Case{"RenameExisting", true, nullptr, "", "x_1.bin"}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        files.Forget("row");
        if (c.recorded) {
            ASSERT_EQ(files.Record("row", dir + c.recorded), PartialFiles::Claim::Recorded);
        }
        const FilesBeingWritten::Hold other = writing.TryTake(dir + "x.bin");
        ASSERT_TRUE(other);
        ASSERT_TRUE(WriteFile(dir + "x.bin", "another slot's"));

        DownloadOutput output(files, "row", dir, c.renameExisting, writing);
        std::string path = dir + "x.bin", error, busy;
        auto file = output.Open(path, error, busy);
        EXPECT_EQ(busy, *c.expectedBusy ? dir + c.expectedBusy : "");
        EXPECT_EQ(file != nullptr, *c.expectedPath != 0);
        if (file) {
            EXPECT_EQ(path, dir + c.expectedPath);
        }
        EXPECT_EQ(ReadFile(dir + "x.bin"), "another slot's");
    }
}
}  // namespace
