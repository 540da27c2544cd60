// Writing rows as an NZB file, and reading it back with the import.
#include "nzb/NzbExport.h"

#include "app/AppCore.h"
#include "nzb/NzbContents.h"
#include "store/GroupRowsFixture.h"
#include "store/Utf8Text.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"

namespace {
// Builds groups through the GroupRows fixture and adds two helpers for rows to export.
class NzbExportTest : public GroupRows {
protected:
    // A file with parts of the given numbers, stored as the scanner stores them.
    void StoreParts(Group& group, const std::string& base, const std::vector<int>& numbers, int total,
                    int64_t date = 1071674882) {
        // Stores each listed part with size 1000 plus its number; each store must return 1.
        for (int part : numbers) ASSERT_EQ(Store(group, base, part, total, date, 1000 + part), 1);
    }
    // Rows come back in the order asked for, and a repeated id gives a repeated row.
    static std::vector<Attachment> Selected(Group& group, const std::vector<std::string>& ids) {
        std::vector<Attachment> rows;
        for (const auto& id : ids) rows.push_back(Row(group, id));
        return rows;
    }
};
}  // namespace

TEST_F(NzbExportTest, TheDocumentListsEachFileWithItsSegmentsInPartOrder) {
    auto group = Newsgroup();
    Attachment file;
    file.Id = "<part1@example>";
    file.filename = "a \"quoted\" word & more (1/4)";
    file.email = "poster@example.org";
    file.newsgroup = "alt.binaries.test";
    file.parts = 4;
    file.date = 1071674882;
    // Parts are added as 4, 1, 2 with part 3 missing; the export must list them as 1, 2, 4.
    for (int number : {4, 1, 2}) {
        MessageVars part;
        part.MessageId = "<part" + std::to_string(number) + "@example>";
        part.attachment = file.Id;
        part.bytes = 1000 + number;
        part.partnum = number;
        file.partsArray.push_back(part);
    }
    ASSERT_EQ(group->AddAttachment(&file), 1);
    Attachment row = Row(*group, file.Id);
    // Trailing blanks on the name are not written: the subject attribute ends at "(1/4)", and the
    // name reads back without them.
    row.filename += "  ";  // ends in two blanks
    const std::string xml = NzbExport::Document(NzbExport::CollectFiles(*group, {row}));

    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << xml;
    EXPECT_NE(xml.find("<!DOCTYPE nzb PUBLIC \"-//newzBin//DTD NZB 1.0//EN\" "
                       "\"http://www.newzbin.com/DTD/nzb/nzb-1.0.dtd\">"),
              std::string::npos);
    EXPECT_NE(xml.find("<nzb xmlns=\"http://www.newzbin.com/DTD/2003/nzb\">"), std::string::npos);
    // Quotes and the ampersand in the subject are written as entities.
    EXPECT_NE(xml.find("<file subject=\"a &quot;quoted&quot; word &amp; more (1/4)\" date=\"1071674882\" "
                       "poster=\"poster@example.org\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<group>alt.binaries.test</group>"), std::string::npos);
    // Segment text carries the message id without its angle brackets, with bytes and number taken
    // from the part.
    const size_t one = xml.find("<segment bytes=\"1001\" number=\"1\">part1@example</segment>");
    const size_t two = xml.find("<segment bytes=\"1002\" number=\"2\">part2@example</segment>");
    const size_t four = xml.find("<segment bytes=\"1004\" number=\"4\">part4@example</segment>");
    EXPECT_TRUE(one != std::string::npos && one < two && two < four) << xml;

    // Parsing the output gives back one file with the unescaped name and all three parts.
    const NzbContents back = NzbContents::Parse(xml);
    ASSERT_FALSE(back.error);
    ASSERT_EQ(back.files.size(), 1u);
    EXPECT_EQ(back.files[0].filename, "a \"quoted\" word & more (1/4)");
    EXPECT_EQ(back.files[0].partsArray.size(), 3u);
}

TEST_F(NzbExportTest, AParentGivesItsFilesOnceWithoutBeingExpanded) {
    auto group = Newsgroup();
    for (int file = 1; file <= 3; ++file) StoreFile(*group, FamilyFile("set", file, 3), 2, 1000 + file);
    StoreFile(*group, "lone.bin", 1);
    const std::string child = FamilyFile("set", 2, 3);
    // The child selected with its parent, before and after it.
    const auto files =
        NzbExport::CollectFiles(*group, Selected(*group, {child, FamilyKey("set"), "lone.bin", child}));
    std::vector<std::string> ids;
    for (const auto& file : files) ids.push_back(file.Id);
    // The child is asked for first and again last. The parent in between adds the family's other
    // two files, and lone.bin comes after them, four files in all.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], child);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), child), 1);
    EXPECT_EQ(ids.back(), "lone.bin");
    for (const auto& file : files) {
        // No collected row is in STATE_MULTIGROUP. Each family file has its two parts and lone.bin
        // has its one.
        EXPECT_NE(file.state, STATE_MULTIGROUP);
        EXPECT_EQ(file.partsArray.size(), file.Id == "lone.bin" ? 1u : 2u);
    }
    // The database is as it was: the parent collapsed, its files hidden.
    EXPECT_EQ(Row(*group, FamilyKey("set")).expanded, 0);
    EXPECT_EQ(Row(*group, child).visible, 0);
    const std::string xml = NzbExport::Document(files);
    EXPECT_EQ(xml.find("(/)"), std::string::npos);  // no file element for the parent
}

TEST_F(NzbExportTest, TextThatIsNotUtf8OrNotAllowedInXmlStillMakesAValidDocument) {
    Attachment file;
    // The é is a single Latin-1 byte, next to two control bytes. The é must come back as UTF-8 and
    // the control bytes must vanish.
    file.filename = "caf\xe9 \x01mix\x1f (1/1)";  // Latin-1 and control characters
    file.email = "Ren\xe9";
    file.newsgroup = "alt.binaries.test";
    file.date = 5;
    MessageVars part;
    // A control byte inside doubled angle brackets; the id read back is <id@x>.
    part.MessageId = "<<id\x02@x>>";
    part.bytes = 10;
    part.partnum = 1;
    file.partsArray = {part};
    const std::string xml = NzbExport::Document({file});
    EXPECT_TRUE(IsValidUtf8(xml));
    const NzbContents back = NzbContents::Parse(xml);
    ASSERT_FALSE(back.error) << xml;
    ASSERT_EQ(back.files.size(), 1u);
    EXPECT_EQ(back.files[0].filename, "caf\xc3\xa9 mix (1/1)");
    EXPECT_EQ(back.files[0].email, "Ren\xc3\xa9");
    EXPECT_EQ(back.files[0].partsArray.at(0).MessageId, "<id@x>");
}

TEST_F(NzbExportTest, SavedThenImportedGivesOneQueuedRowPerFileWithTheSameArticles) {
    RecordingUiPort ui;
    AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
    // The queue lives under the fixture's folder, as in the ImportNZB tests.
    core.settings.m_BaseDir = dir.root() + "/news";
    ASSERT_EQ(core.OpenQueueAndLog(), 1);
    auto group = Newsgroup();
    // 3 << 32 is 12884901888, a date past 2^31 that must come back unchanged; first.bin has parts
    // 1, 2 and 4 of 4.
    StoreParts(*group, "first.bin", {1, 2, 4}, 4, int64_t{3} << 32);  // a date past 2^31
    StoreParts(*group, "second.bin", {1}, 1, 1071674882);
    const auto rows = Selected(*group, {"first.bin", "second.bin"});
    const std::string path = dir.root() + "/saved.nzb";
    std::string error;
    ASSERT_TRUE(NzbExport::Save(*group, rows, path, error)) << error;

    core.ImportNZB(path);
    EXPECT_TRUE(ui.messages().empty());
    ASSERT_EQ(core.m_queue->Count(), 2);
    for (const Attachment& original : rows) {
        SCOPED_TRACE(original.Id);
        Attachment stored = original;
        ASSERT_EQ(group->LoadParts(&stored), 1);
        Attachment queued;
        // Each queued row is found by the message id of its first stored part.
        ASSERT_EQ(core.m_queue->GetById(stored.partsArray.front().MessageId, &queued), 1);
        ASSERT_EQ(core.m_queue->LoadParts(&queued), 1);
        EXPECT_EQ(queued.state, STATE_QUEUED);
        EXPECT_EQ(queued.newsgroup, "alt.binaries.test");
        EXPECT_EQ(queued.date, original.date);
        EXPECT_EQ(queued.filename, original.filename);
        ASSERT_EQ(queued.partsArray.size(), stored.partsArray.size());
        // Parts match one by one in stored order: id, number and size.
        for (size_t i = 0; i < stored.partsArray.size(); ++i) {
            EXPECT_EQ(queued.partsArray[i].MessageId, stored.partsArray[i].MessageId);
            EXPECT_EQ(queued.partsArray[i].partnum, stored.partsArray[i].partnum);
            EXPECT_EQ(queued.partsArray[i].bytes, stored.partsArray[i].bytes);
        }
    }
}
