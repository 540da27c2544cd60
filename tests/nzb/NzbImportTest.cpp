// Importing NZB files into the real queue database.
#include "nzb/NzbImport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "slots/DownloadDirectories.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "store/OptionValues.h"
#include "support/RecordingUiPort.h"
#include "support/TempDataDir.h"

namespace {
// The one message the UI gets for any import that fails; the tests compare whole message lists, so
// each failed import must add exactly one entry.
const std::string kError = "Error reading NZB file.";

std::string NzbFile(const std::string& subject, const std::string& group, const std::vector<std::string>& ids,
                 const std::string& date = "1071674882") {
    std::string file = "<file poster=\"joe\" date=\"" + date + "\" subject=\"" + subject + "\">";
    // An empty group leaves out <groups> entirely, giving a file with no newsgroup for the
    // stop-on-error test.
    if (!group.empty()) file += "<groups><group>" + group + "</group></groups>";
    file += "<segments>";
    int number = 0;
    for (const auto& id : ids)
        file += "<segment bytes=\"100\" number=\"" + std::to_string(++number) + "\">" + id + "</segment>";
    return file + "</segments></file>\n";
}
// With an empty argument this yields well-formed XML with the NZB namespace that lists no file,
// which the import must still refuse.
std::string Nzb(const std::string& files) {
    return "<?xml version=\"1.0\"?>\n<nzb xmlns=\"http://www.newzbin.com/DTD/2003/nzb\">\n" + files + "</nzb>\n";
}

class NzbImportTest : public testing::Test {
protected:
    // The base directory is set before any import, because every expected row directory is built
    // from it; Open returning 1 is taken as success.
    NzbImportTest() {
        options.m_BaseDir = temp.root() + "/news";
        EXPECT_EQ(queue->Open(), 1);
    }
    // Empties what OpenGroups() holds so the next test's fixture starts without the groups this
    // one opened.
    ~NzbImportTest() override { OpenGroups().Clear(); }

    // A failed write is reported but the path is still returned, so the test goes on and fails at
    // its own checks.
    std::string Write(const std::string& name, const std::string& xml) {
        const std::string path = temp.root() + "/" + name;
        EXPECT_TRUE(WriteFile(path, xml));
        return path;
    }
    // Reads every row by index with the cache bypassed, so the rows come from the database and not
    // from copies the import may have left in memory; LoadParts fills partsArray, which GetAt
    // alone leaves out.
    std::vector<Attachment> Queue() {
        std::vector<Attachment> rows;
        const int64_t count = queue->Count();
        for (int64_t i = 0; i < count; ++i) {
            Attachment row;
            queue->GetAt(i, &row, Group::CacheUse::Bypass);
            queue->LoadParts(&row);
            rows.push_back(row);
        }
        return rows;
    }

    // Members are built in declaration order: directories needs options, ui and dirLock already
    // built, and nzb needs queue and directories, so this order must stay.
    TempDataDir temp;
    RecordingUiPort ui;
    OptionValues options;
    std::mutex dirLock;
    DownloadDirectories directories{options, ui, dirLock};
    std::shared_ptr<Group> queue = Group::MakeReserved("queue");
    NzbImport nzb{*queue, directories, ui};
};

TEST_F(NzbImportTest, OneQueuedRowPerFileWithItsPartsAndFolder) {
    // Segments are listed c, a, b: the row's Id is the first listed one with angle brackets added,
    // and parts keep the file's order and its number attributes.
    nzb.Import(Write("show.nzb", Nzb(NzbFile("show (1/3)", "alt.binaries.x", {"c@x", "a@x", "b@x"}))));
    EXPECT_TRUE(ui.messages().empty());
    // The tab with index 1 (the Queue tab) is selected after a successful import as well as after
    // a failed one.
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>{1});
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    const Attachment& row = rows[0];
    EXPECT_EQ(row.state, STATE_QUEUED);
    // Row folder is base directory, newsgroup, then the NZB's name without extension, ending in a
    // slash.
    EXPECT_EQ(row.dir, options.m_BaseDir + "/alt.binaries.x/show/");
    EXPECT_EQ(row.newsgroup, "alt.binaries.x");
    EXPECT_EQ(row.filename, "show (1/3)");
    EXPECT_EQ(row.Id, "<c@x>");
    EXPECT_EQ(row.parts, 3);
    EXPECT_EQ(row.bytes, 300);
    ASSERT_EQ(row.partsArray.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row.partsArray[static_cast<size_t>(i)].partnum, i + 1);
    EXPECT_EQ(row.partsArray[0].MessageId, "<c@x>");
}

// An NZB file goes in with all its files and their parts in one transaction, never row by row.
TEST_F(NzbImportTest, EachNzbFileIsOneTransaction) {
    const auto database = queue->Database();
    ASSERT_TRUE(database);
    int commits = 0;
    // Counts every commit on the queue's connection; returning 0 lets each commit go ahead.
    sqlite3_commit_hook(
        database->handle,
        [](void* count) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &commits);
    nzb.Import(Write("two.nzb", Nzb(NzbFile("one", "alt.x", {"1@x", "2@x", "3@x"}) +
                                        NzbFile("two", "alt.x", {"4@x", "5@x", "6@x", "7@x"}))));
    // The hook is removed before the test ends because it holds a pointer to the local counter.
    sqlite3_commit_hook(database->handle, nullptr, nullptr);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Queue().size(), 2u);
}

TEST_F(NzbImportTest, ValuesSurviveTheQueue) {
    // The upper-case extension is still stripped to give "values", the entity is decoded, and the
    // date is beyond the 32-bit range so it must be kept as a 64-bit value.
    nzb.Import(Write("values.NZB", Nzb(NzbFile("Tom &amp; Jerry", "alt.x", {"a@x"}, "4102444800"))));
    EXPECT_TRUE(ui.messages().empty());
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filename, "Tom & Jerry");
    EXPECT_EQ(rows[0].date, 4102444800);
    EXPECT_EQ(rows[0].dir, options.m_BaseDir + "/alt.x/values/");
}

TEST_F(NzbImportTest, FileWithoutAGroupStopsAndEarlierFilesStay) {
    // The middle file has no group: import stops there, the third file is never queued although
    // valid, and the first row stays.
    nzb.Import(
        Write("three.nzb", Nzb(NzbFile("one", "alt.x", {"1@x"}) + NzbFile("two", "", {"2@x"}) + NzbFile("three", "alt.x", {"3@x"}))));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kError});
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>{1});
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filename, "one");
}

TEST_F(NzbImportTest, UnsafeIdsAndGroupsAreRejected) {
    // The first file's second id decodes to a line break followed by a command, so that whole file
    // is refused even with a good first id; the third names a group that climbs out of the base
    // directory.
    nzb.Import(Write("bad.nzb", Nzb(NzbFile("s", "alt.x", {"ok@x", "a@x&#13;&#10;QUIT"}) + NzbFile("u", "alt.x", {"c@x"}) +
                                        NzbFile("t", "../../etc", {"b@x"}))));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kError});
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filename, "u");
    EXPECT_EQ(rows[0].dir.find(".."), std::string::npos);
}

// A file with one bad segment among good ones is not queued: with a part cut out it would be
// downloaded as a shorter file and logged as done. The other files are.
TEST_F(NzbImportTest, AFileWithABadSegmentIsNotQueued) {
    // The empty id is in the middle, between two good segments.
    nzb.Import(Write("gap.nzb", Nzb(NzbFile("gap", "alt.x", {"1@x", "", "3@x"}) + NzbFile("whole", "alt.x", {"4@x"}))));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kError});
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filename, "whole");
    EXPECT_EQ(rows[0].parts, 1);
}

// Broken and hostile NZB names: each import ends by itself with the error and the Queue tab,
// and queues nothing. A FIFO would block it for ever and a link to /dev/zero would read until
// memory runs out; well-formed XML that lists no file is no NZB either.
TEST_F(NzbImportTest, WhatIsNotAnNzbIsAnErrorThatEndsAtOnce) {
    const std::string fifo = temp.root() + "/fifo.nzb";
    // A FIFO and a link to /dev/zero both end in .nzb, so only a check on the file itself, not its
    // name, can refuse them.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = temp.root() + "/zero.nzb";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::string paths[] = {
        fifo,
        zero,
        Write("page.nzb", "<?xml version=\"1.0\"?>\n<html><body>Not found</body></html>\n"),
        Write("empty.nzb", Nzb("")),
    };
    // Each path is imported separately; one message and one tab selection per path are expected.
    for (const std::string& path : paths) nzb.Import(path);
    EXPECT_EQ(ui.messages(), std::vector<std::string>(std::size(paths), kError));
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>(std::size(paths), 1));
    EXPECT_TRUE(Queue().empty());
}

TEST_F(NzbImportTest, OddNamesStayInsideTheDownloadFolder) {
    // A file named "..nzb" gets the fixed fallback name, which this expectation shows becomes the
    // folder "nzb".
    nzb.Import(Write("..nzb", Nzb(NzbFile("s", "alt.x", {"a@x"}))));
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dir, options.m_BaseDir + "/alt.x/nzb/");
}

// Files the queue does not take are not imported: the user is told, as for a file that cannot be read.
TEST_F(NzbImportTest, RowsTheQueueCannotStoreAreAnError) {
    const std::string path = Write("show.nzb", Nzb(NzbFile("one", "alt.x", {"a@x"})));
    // With the queue closed the rows cannot be stored, which must surface as the same error.
    queue->Close();
    nzb.Import(path);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kError});
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>{1});
}

TEST_F(NzbImportTest, NotAnNzbFile) {
    // Good NZB content under a .txt name is refused by name; then a missing file, then truncated
    // XML.
    nzb.Import(Write("notes.txt", Nzb(NzbFile("s", "alt.x", {"a@x"}))));
    nzb.Import(temp.root() + "/missing.nzb");
    nzb.Import(Write("broken.nzb", "<nzb><file"));
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{kError, kError, kError}));
    EXPECT_EQ(ui.selectedTabs(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(Queue().empty());
    // An empty path selects no tab, so the count stays at three.
    nzb.Import("");
    EXPECT_EQ(ui.selectedTabs().size(), 3u);
}
}  // namespace
