/*
 * Checks NzbContents, which turns NZB text into queued Attachment rows (Parse) and reads an NZB
 * file from disk (Load). A table of documents states, for each one, the rows that come out and
 * whether the error flag is set; rows found before an error stay in files. Further tests pin the
 * row and part fields and the capped size sum. They also check that Load refuses missing paths,
 * folders, FIFOs, devices, dangling links and files over kMaxFileBytes.
 */
#include "nzb/NzbContents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDataDir.h"

namespace {
// A header as NZB files carry it, with an encoding, a DOCTYPE and the namespace; Parse must read
// past all three.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n"
    "<!DOCTYPE nzb PUBLIC \"-//newzBin//DTD NZB 1.1//EN\" \"http://www.newzbin.com/DTD/nzb/nzb-1.1.dtd\">\n"
    "<nzb xmlns=\"http://www.newzbin.com/DTD/2003/nzb\">\n";

std::string NzbText(const std::string& files) { return kHead + files + "</nzb>\n"; }

std::string File(const std::string& subject, const std::string& group, const std::string& segments,
                 const std::string& date = "1071674882") {
    // The poster holds entities, which come back decoded in the row's email.
    std::string file = "<file poster=\"Joe &lt;joe@example.com&gt;\" date=\"" + date + "\" subject=\"" + subject + "\">\n";
    if (!group.empty()) file += "<groups><group>" + group + "</group></groups>\n";
    file += "<segments>\n" + segments + "</segments>\n</file>\n";
    return file;
}

// Message ids are written without angle brackets and Parse adds them, so "a1@x" becomes "<a1@x>".
std::string Segment(int number, const std::string& id, int bytes = 1000) {
    return "<segment bytes=\"" + std::to_string(bytes) + "\" number=\"" + std::to_string(number) + "\">" + id +
           "</segment>\n";
}

// The expected fields of one row; the date default equals File's.
struct Row {
    std::string subject;
    std::string group;
    std::vector<std::string> ids;
    std::vector<int32_t> numbers;
    int64_t date = 1071674882;
};

// rows lists the files that come out, in order, and error is the flag expected beside them.
struct Case {
    const char* what;
    std::string xml;
    std::vector<Row> rows;
    bool error;
};

std::vector<std::string> Ids(const Attachment& a) {
    std::vector<std::string> ids;
    for (const auto& part : a.partsArray) ids.push_back(part.MessageId);
    return ids;
}
std::vector<int32_t> Numbers(const Attachment& a) {
    std::vector<int32_t> numbers;
    for (const auto& part : a.partsArray) numbers.push_back(part.partnum);
    return numbers;
}

TEST(NzbContents, Table) {
    const std::string s1 = Segment(1, "a1@x"), s2 = Segment(2, "a2@x"), s3 = Segment(3, "a3@x");
    const std::vector<Case> cases = {
        {"three segments", NzbText(File("show (1/3)", "alt.binaries.x", s1 + s2 + s3)),
         {{"show (1/3)", "alt.binaries.x", {"<a1@x>", "<a2@x>", "<a3@x>"}, {1, 2, 3}}}, false},
        {"segments out of order keep the file's order", NzbText(File("s", "alt.x", s3 + s1 + s2)),
         {{"s", "alt.x", {"<a3@x>", "<a1@x>", "<a2@x>"}, {3, 1, 2}}}, false},
        {"a date past 2^31", NzbText(File("s", "alt.x", s1, "4102444800")),
         {{"s", "alt.x", {"<a1@x>"}, {1}, 4102444800}}, false},
        {"entities in the subject", NzbText(File("Tom &amp; Jerry &quot;a.rar&quot;", "alt.x", s1)),
         {{"Tom & Jerry \"a.rar\"", "alt.x", {"<a1@x>"}, {1}}}, false},
        {"a file without a group stops the reading; earlier files stay",
         NzbText(File("one", "alt.x", s1) + File("two", "", s2) + File("three", "alt.x", s3)),
         {{"one", "alt.x", {"<a1@x>"}, {1}}}, true},
        // A file is queued with all its segments or not at all: one with a piece cut out would
        // be downloaded as a shorter file and taken for complete.
        {"a segment without text leaves its file out; the next file is read",
         NzbText(File("one", "alt.x", s1 + "<segment bytes=\"5\" number=\"2\"></segment>\n" + s3) + File("two", "alt.y", s2)),
         {{"two", "alt.y", {"<a2@x>"}, {2}}}, true},
        {"one bad segment among good ones", NzbText(File("one", "alt.x", s1 + Segment(2, "a b@x") + s3)), {}, true},
        {"a file without segments", NzbText("<file subject=\"bare\"><groups><group>alt.x</group></groups></file>\n"), {},
         true},
        {"a file with an empty segments element", NzbText(File("empty", "alt.x", "") + File("s", "alt.x", s1)),
         {{"s", "alt.x", {"<a1@x>"}, {1}}}, true},
        // Well-formed XML that lists nothing is not an NZB.
        {"no nzb element", "<?xml version=\"1.0\"?><other/>", {}, true},
        {"an nzb element inside another root", "<?xml version=\"1.0\"?><html><nzb>" + File("s", "alt.x", s1) +
                                                   "</nzb></html>",
         {}, true},
        {"no file element", NzbText(""), {}, true},
        {"only other elements", NzbText("<head><meta type=\"title\">x</meta></head>"), {}, true},
        {"not XML", "this is not an nzb file", {}, true},
        {"cut short", NzbText(File("s", "alt.x", s1)).substr(0, 300), {}, true},
        // Outside input that would change the command sent, or the folder written to.
        {"CR LF in a message id", NzbText(File("s", "alt.x", Segment(1, "a@x&#13;&#10;QUIT"))), {}, true},
        {"LF in a message id", NzbText(File("s", "alt.x", s1 + Segment(2, "b@x&#10;GROUP alt.y"))), {}, true},
        {"a blank in a message id", NzbText(File("s", "alt.x", Segment(1, "a b@x"))), {}, true},
        {"a tab or DEL in a message id", NzbText(File("s", "alt.x", Segment(1, "a&#9;b@x") + Segment(2, "c&#127;@x"))), {},
         true},
        {"CR LF in a group", NzbText(File("s", "alt.x&#13;&#10;QUIT", s1)), {}, true},
        {"a group that climbs out of the download folder", NzbText(File("s", "../../x", s1)), {}, true},
        {"a group with a slash", NzbText(File("s", "alt/x", s1)), {}, true},
        {"a group named like the program's queue", NzbText(File("s", "queue", s1)), {}, true},
    };
    // SCOPED_TRACE names the case in any failure. An ASSERT that fails on the size ends the whole
    // test, so later cases go unchecked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NzbContents contents = NzbContents::Parse(c.xml);
        EXPECT_EQ(contents.error, c.error);
        ASSERT_EQ(contents.files.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const Attachment& a = contents.files[i];
            const Row& expected = c.rows[i];
            EXPECT_EQ(a.filename, expected.subject);
            EXPECT_EQ(a.newsgroup, expected.group);
            EXPECT_EQ(Ids(a), expected.ids);
            EXPECT_EQ(Numbers(a), expected.numbers);
            EXPECT_EQ(a.date, expected.date);
            EXPECT_EQ(a.state, STATE_QUEUED);
            // Parts and partcount both equal the number of segments read. Id is the first segment
            // in file order, so the out-of-order case gives <a3@x>.
            EXPECT_EQ(a.parts, static_cast<int32_t>(expected.ids.size()));
            EXPECT_EQ(a.partcount, a.parts);
            EXPECT_EQ(a.Id, expected.ids[0]);
            // Parse leaves the folder empty; the ImportNZB tests show the folder being set on
            // import.
            EXPECT_TRUE(a.dir.empty());
        }
    }
}

// The second segment's number is not a number and it has no bytes attribute, so it reads as part 0
// of 0 bytes. The file's bytes are 700 + 0 + 50 = 750.
TEST(NzbContents, RowFields) {
    const NzbContents contents = NzbContents::Parse(
        NzbText(File("f", "alt.x", Segment(1, "p1@x", 700) + "<segment number=\"x\">p2@x</segment>\n" + Segment(3, "p3@x", 50))));
    ASSERT_FALSE(contents.error);
    ASSERT_EQ(contents.files.size(), 1u);
    const Attachment& a = contents.files[0];
    EXPECT_EQ(a.email, "Joe <joe@example.com>");
    EXPECT_EQ(a.bytes, 750);
    EXPECT_EQ(a.lines, 0);
    EXPECT_EQ(a.sortorder, 0);
    ASSERT_EQ(a.partsArray.size(), 3u);
    // A number that is missing or not a number reads as 0.
    EXPECT_EQ(a.partsArray[1].partnum, 0);
    EXPECT_EQ(a.partsArray[1].bytes, 0);
    // Every part points at the file's first id, and neither the article id nor the lines come from
    // the NZB.
    for (const auto& part : a.partsArray) {
        EXPECT_EQ(part.attachment, "<p1@x>");
        EXPECT_EQ(part.ArticleId, 0);
        EXPECT_EQ(part.lines, 0);
    }
}

// Sizes are outside input: their sum stops at the largest size instead of overflowing.
TEST(NzbContents, HugeSegmentSizesDoNotOverflowTheFileSize) {
    // INT64_MAX twice: the plain sum would overflow, so the size is expected to stay at INT64_MAX.
    const std::string huge = "9223372036854775807";
    const std::string segments = "<segment bytes=\"" + huge + "\" number=\"1\">p1@x</segment>\n" +
                                 "<segment bytes=\"" + huge + "\" number=\"2\">p2@x</segment>\n";
    const NzbContents contents = NzbContents::Parse(NzbText(File("f", "alt.x", segments)));
    ASSERT_EQ(contents.files.size(), 1u);
    EXPECT_EQ(contents.files[0].bytes, INT64_MAX);
}

TEST(NzbContents, LoadReadsAFileAndFailsOnAMissingOne) {
    TempDataDir temp;
    const std::string path = temp.root() + "/show.nzb";
    ASSERT_TRUE(WriteFile(path, NzbText(File("s", "alt.x", Segment(1, "a@x")))));
    // Load of a written file gives the one row that Parse gives for the same text.
    const NzbContents loaded = NzbContents::Load(path);
    EXPECT_FALSE(loaded.error);
    EXPECT_EQ(loaded.files.size(), 1u);
    // A missing path and a folder both set the error flag.
    EXPECT_TRUE(NzbContents::Load(temp.root() + "/missing.nzb").error);
    EXPECT_TRUE(NzbContents::Load(temp.root()).error);  // a folder
    // A link to a real NZB file is read as the file.
    ASSERT_EQ(symlink(path.c_str(), (temp.root() + "/link.nzb").c_str()), 0);
    EXPECT_EQ(NzbContents::Load(temp.root() + "/link.nzb").files.size(), 1u);
}

// Names that lead to something other than a regular file are refused without reading them: a
// FIFO would block the import for ever, a link to /dev/zero would be read until memory runs out.
// Each Load here must return at once; a hang or an abort is the failure.
TEST(NzbContents, LoadRefusesWhatIsNotARegularFile) {
    TempDataDir temp;
    const std::string fifo = temp.root() + "/fifo.nzb";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = temp.root() + "/zero.nzb";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::string dangling = temp.root() + "/dangling.nzb";
    ASSERT_EQ(symlink((temp.root() + "/nothing").c_str(), dangling.c_str()), 0);
    // The dangling link names nothing, and /dev/null is a device, not a regular file.
    for (const std::string& path : {fifo, zero, dangling, std::string("/dev/null")}) {
        const NzbContents loaded = NzbContents::Load(path);
        EXPECT_TRUE(loaded.error) << path;
        EXPECT_TRUE(loaded.files.empty()) << path;
    }
}

// A regular file over the limit is refused from its size, before anything is read. The file is
// sparse: it takes no disk space.
TEST(NzbContents, LoadRefusesAFileOverTheLimit) {
    TempDataDir temp;
    const std::string path = temp.root() + "/huge.nzb";
    ASSERT_TRUE(WriteFile(path, NzbText(File("s", "alt.x", Segment(1, "a@x")))));
    // truncate extends the file to one byte over kMaxFileBytes without writing data, so only a
    // check of its size can refuse it.
    ASSERT_EQ(truncate(path.c_str(), NzbContents::kMaxFileBytes + 1), 0);
    const NzbContents loaded = NzbContents::Load(path);
    EXPECT_TRUE(loaded.error);
    EXPECT_TRUE(loaded.files.empty());
}
}  // namespace
