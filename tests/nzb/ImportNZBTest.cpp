// Importing NZB files into the real queue database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "store/OpenGroups.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"
#include "support/TempDataDir.h"

namespace {
// The one message each failing import below expects, whatever the cause.
const std::string kError = "Error reading NZB file.";

// Builds one file element. Segments are numbered 1, 2, … in the order given, each is 100 bytes,
// ids are written without angle brackets, and an empty group leaves out the groups element.
std::string File(const std::string& subject, const std::string& group, const std::vector<std::string>& ids,
                 const std::string& date = "1071674882") {
    std::string file = "<file poster=\"joe\" date=\"" + date + "\" subject=\"" + subject + "\">";
    if (!group.empty()) file += "<groups><group>" + group + "</group></groups>";
    file += "<segments>";
    int number = 0;
    for (const auto& id : ids)
        file += "<segment bytes=\"100\" number=\"" + std::to_string(++number) + "\">" + id + "</segment>";
    return file + "</segments></file>\n";
}
std::string Nzb(const std::string& files) {
    return "<?xml version=\"1.0\"?>\n<nzb xmlns=\"http://www.newzbin.com/DTD/2003/nzb\">\n" + files + "</nzb>\n";
}

class ImportNZB : public testing::Test {
protected:
    // Each test gets its own download root under the temporary folder, and the queue must be open
    // before any import.
    ImportNZB() {
        core.settings.m_BaseDir = temp.root() + "/news";
        EXPECT_EQ(core.OpenQueueAndLog(), 1);
    }
    // Open groups are shared by the process; clearing them keeps one test's groups out of the
    // next.
    ~ImportNZB() override { OpenGroups().Clear(); }

    std::string Write(const std::string& name, const std::string& xml) {
        const std::string path = temp.root() + "/" + name;
        EXPECT_TRUE(WriteFile(path, xml));
        return path;
    }
    // Reads each queued row back with its parts, bypassing the group cache, so the tests see what
    // was stored.
    std::vector<Attachment> Queue() {
        std::vector<Attachment> rows;
        const int64_t count = core.m_queue->Count();
        for (int64_t i = 0; i < count; ++i) {
            Attachment row;
            core.m_queue->GetAt(i, &row, Group::CacheUse::Bypass);
            core.m_queue->LoadParts(&row);
            rows.push_back(row);
        }
        return rows;
    }

    TempDataDir temp;
    RecordingUiPort ui;
    // Declared after temp and ui, so both exist when core is built, and core is destroyed before
    // them.
    AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
};

TEST_F(ImportNZB, OneQueuedRowPerFileWithItsPartsAndFolder) {
    core.ImportNZB(Write("show.nzb", Nzb(File("show (1/3)", "alt.binaries.x", {"c@x", "a@x", "b@x"}))));
    EXPECT_TRUE(ui.messages().empty());
    // Tab 1 is selected after the import. "c@x" is listed first, so it names the row even though
    // its part number is 1. The folder is the base folder, then the group, then the NZB name
    // without its extension. Three segments of 100 bytes give 300.
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>{1});
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    const Attachment& row = rows[0];
    EXPECT_EQ(row.state, STATE_QUEUED);
    EXPECT_EQ(row.dir, core.settings.m_BaseDir + "/alt.binaries.x/show/");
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
TEST_F(ImportNZB, EachNzbFileIsOneTransaction) {
    const auto database = core.m_queue->Database();
    ASSERT_TRUE(database);
    int commits = 0;
    // Counts every commit on the queue's SQLite handle while the import runs.
    sqlite3_commit_hook(
        database->handle,
        [](void* count) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &commits);
    core.ImportNZB(Write("two.nzb", Nzb(File("one", "alt.x", {"1@x", "2@x", "3@x"}) +
                                        File("two", "alt.x", {"4@x", "5@x", "6@x", "7@x"}))));
    // The hook is removed before commits goes out of scope, so later commits do not write through
    // a stale pointer.
    sqlite3_commit_hook(database->handle, nullptr, nullptr);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Queue().size(), 2u);
}

TEST_F(ImportNZB, ValuesSurviveTheQueue) {
    // An upper-case extension is accepted, the entity is decoded, and a date past 2^31
    // (4102444800) is stored whole.
    core.ImportNZB(Write("values.NZB", Nzb(File("Tom &amp; Jerry", "alt.x", {"a@x"}, "4102444800"))));
    EXPECT_TRUE(ui.messages().empty());
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filename, "Tom & Jerry");
    EXPECT_EQ(rows[0].date, 4102444800);
    EXPECT_EQ(rows[0].dir, core.settings.m_BaseDir + "/alt.x/values/");
}

TEST_F(ImportNZB, FileWithoutAGroupStopsAndEarlierFilesStay) {
    // The second file has no group, so reading stops there: "three" is never queued while "one"
    // stays, and one message is shown.
    core.ImportNZB(
        Write("three.nzb", Nzb(File("one", "alt.x", {"1@x"}) + File("two", "", {"2@x"}) + File("three", "alt.x", {"3@x"}))));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kError});
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>{1});
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filename, "one");
}

TEST_F(ImportNZB, UnsafeIdsAndGroupsAreRejected) {
    // The first file's id holds CR LF and the third group climbs out of the base folder. Both
    // files are dropped, the file between them is queued, and one message covers both.
    core.ImportNZB(Write("bad.nzb", Nzb(File("s", "alt.x", {"ok@x", "a@x&#13;&#10;QUIT"}) + File("u", "alt.x", {"c@x"}) +
                                        File("t", "../../etc", {"b@x"}))));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kError});
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filename, "u");
    EXPECT_EQ(rows[0].dir.find(".."), std::string::npos);
}

// A file with one bad segment among good ones is not queued: with a part cut out it would be
// downloaded as a shorter file and logged as done. The other files are.
TEST_F(ImportNZB, AFileWithABadSegmentIsNotQueued) {
    // The empty second segment keeps "gap" out entirely rather than queuing it with two parts.
    core.ImportNZB(Write("gap.nzb", Nzb(File("gap", "alt.x", {"1@x", "", "3@x"}) + File("whole", "alt.x", {"4@x"}))));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kError});
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].filename, "whole");
    EXPECT_EQ(rows[0].parts, 1);
}

// Broken and hostile NZB names: each import ends by itself with the error and the Queue tab,
// and queues nothing. A FIFO would block it for ever and a link to /dev/zero would read until
// memory runs out; well-formed XML that lists no file is no NZB either.
TEST_F(ImportNZB, WhatIsNotAnNzbIsAnErrorThatEndsAtOnce) {
    const std::string fifo = temp.root() + "/fifo.nzb";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = temp.root() + "/zero.nzb";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::string paths[] = {
        fifo,
        zero,
        Write("page.nzb", "<?xml version=\"1.0\"?>\n<html><body>Not found</body></html>\n"),
        Write("empty.nzb", Nzb("")),
    };
    for (const std::string& path : paths) core.ImportNZB(path);
    // One message and one Queue tab per path, four of each.
    EXPECT_EQ(ui.messages(), std::vector<std::string>(std::size(paths), kError));
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>(std::size(paths), 1));
    EXPECT_TRUE(Queue().empty());
}

TEST_F(ImportNZB, OddNamesStayInsideTheDownloadFolder) {
    // A file named "..nzb" still yields a folder named "nzb" inside the group folder.
    core.ImportNZB(Write("..nzb", Nzb(File("s", "alt.x", {"a@x"}))));
    const auto rows = Queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].dir, core.settings.m_BaseDir + "/alt.x/nzb/");
}

// Files the queue does not take are not imported: the user is told, as for a file that cannot be read.
TEST_F(ImportNZB, RowsTheQueueCannotStoreAreAnError) {
    const std::string path = Write("show.nzb", Nzb(File("one", "alt.x", {"a@x"})));
    // Closing the queue before the import makes the row fail to store.
    core.m_queue->Close();
    core.ImportNZB(path);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{kError});
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>{1});
}

TEST_F(ImportNZB, NotAnNzbFile) {
    // A .txt name, a missing file and broken XML are each refused, even though the first holds a
    // valid NZB.
    core.ImportNZB(Write("notes.txt", Nzb(File("s", "alt.x", {"a@x"}))));
    core.ImportNZB(temp.root() + "/missing.nzb");
    core.ImportNZB(Write("broken.nzb", "<nzb><file"));
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{kError, kError, kError}));
    EXPECT_EQ(ui.selectedTabs(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(Queue().empty());
    // An empty path selects no tab, unlike each failure above.
    core.ImportNZB("");
    EXPECT_EQ(ui.selectedTabs().size(), 3u);
}
}  // namespace
