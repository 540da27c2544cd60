/*
 * Tests the yEnc decoder: header parsing and single sections through a table, multipart posts put
 * together part by part, detection of damaged parts by size and CRC, and limits on announced
 * sizes. Decoded is a plain copy of the yEnc byte rule, used to build the expected contents for
 * hand-written lines. The YencParts fixture builds one 1,000-byte post in three parts and decodes
 * any order or variant of them into one file. After each part it records PartDamaged, then calls
 * Finish and reads FileComplete.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DecodeTestSupport.h"
#include "download/YencDecoder.h"
#include "support/YencArticles.h"

namespace {
// Every byte is reduced by 42. An '=' takes the following byte and reduces it by 64 first. An '='
// at the end of the line uses 0, so "k=" gives 'k' - 42 and then (0 - 64 - 42) mod 256 = 150. For
// "=J", 74 - 64 - 42 = -32, which wraps to 224.
std::string Decoded(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        // The pre-increment consumes the escaped byte, so the loop does not decode it a second
        // time.
        if (c == '=') c = static_cast<unsigned char>((++i < line.size() ? line[i] : 0) - 64);
        out += static_cast<char>(c - 42);
    }
    return out;
}

class YencDecode : public DecodeTest {};
}  // namespace

TEST_F(YencDecode, Table) {
    const std::string data = RandomBytes(300, 7);
    const std::vector<std::string> dataLines = YencLines(data);
    // The header announces 300 bytes and the trailer repeats that size, so the section counts as
    // complete.
    std::vector<std::string> singlePart = {"=ybegin line=128 size=300 name=a.bin"};
    Append(singlePart, dataLines);
    singlePart.push_back("=yend size=300");

    // The empty line comes after the first data line; it must add no bytes, or the output would no
    // longer equal data.
    std::vector<std::string> withEmptyLine = {"=ybegin line=128 size=300 name=a.bin", dataLines[0], ""};
    withEmptyLine.insert(withEmptyLine.end(), dataLines.begin() + 1, dataLines.end());
    withEmptyLine.push_back("=yend size=300");

    // This line is far longer than the 128 that the other headers announce; the case pairs it with
    // line=1500.
    const std::string longLine(1500, 'z');

    // As these cases show, a section without =yend is counted as found but writes no bytes. A
    // header with part=, or with size= before line=, must be followed by =ypart, or nothing is
    // found. A header without name= is not accepted.
    ExpectFirstParts<YencDecoder>({
        {"single part", singlePart, 1, "a.bin", data},
        {"text before the header", {"hello", "", "=ybegin line=128 size=3 name=a.bin", "bcd", "=yend"}, 1, "a.bin",
         Decoded("bcd")},
        {"dot stuffing", {"=ybegin line=128 size=2 name=a.bin", "..", "=yend"}, 1, "a.bin", Decoded("..")},
        {"escape", {"=ybegin line=128 size=1 name=a.bin", "=J", "=yend"}, 1, "a.bin", std::string(1, char(224))},
        {"trailing =", {"=ybegin line=128 size=2 name=a.bin", "k=", "=yend"}, 1, "a.bin", Decoded("k=")},
        {"empty line", withEmptyLine, 1, "a.bin", data},
        {"1,500 characters", {"=ybegin line=1500 size=1500 name=a.bin", longLine, "=yend"}, 1, "a.bin",
         Decoded(longLine)},
        {"no =yend: cut off, not written", {"=ybegin line=128 size=3 name=a.bin", "bcd"}, 1, "a.bin", ""},
        {"lines after =yend", {"=ybegin line=128 size=3 name=a.bin", "bcd", "=yend", "zzz"}, 1, "a.bin",
         Decoded("bcd")},
        {"name with blanks", {"=ybegin line=128 size=3 name=my file.bin", "bcd", "=yend"}, 1, "my file.bin",
         Decoded("bcd")},
        {"multipart without =ypart", {"=ybegin part=1 line=128 size=3 name=m.bin", "bcd", "=yend"}, 0, "", ""},
        {"size before line needs =ypart", {"=ybegin size=3 line=128 name=m.bin", "bcd", "=yend"}, 0, "", ""},
        {"no header", {"just", "text"}, 0, "", ""},
        {"no name=", {"=ybegin line=128 size=3", "bcd", "=yend"}, 0, "", ""},
        {"header form 4 without line",
         {"=ybegin part=1 total=2 size=3 name=f.bin", "=ypart begin=1 end=3", "bcd", "=yend"}, 1, "f.bin",
         Decoded("bcd")},
    });
}

// Even though no section is accepted, the header has already set the output path to the folder
// plus the name.
TEST_F(YencDecode, MultipartHeaderWithoutYpartStillNamesTheOutput) {
    YencDecoder decoder(MakeSetup());
    EXPECT_EQ(decoder.DecodeFirstPart(ServerPart({"=ybegin part=1 line=128 size=3 name=m.bin", "bcd"})), 0);
    EXPECT_EQ(decoder.OutputPath(), dir + "m.bin");
    EXPECT_EQ(decoder.Status(), DecoderStatus::NotFound);
}

TEST_F(YencDecode, ThreePartsInOrderMakeTheFile) {
    const std::string data = RandomBytes(1000, 3);
    std::vector<PartLines> parts;
    // 400 + 400 + 200 = 1,000. Each =ypart range is 1-based and inclusive, so part 2 says
    // begin=401 end=800.
    const size_t sizes[] = {400, 400, 200};
    size_t offset = 0;
    for (int part = 1; part <= 3; ++part) {
        const std::string piece = data.substr(offset, sizes[part - 1]);
        std::vector<std::string> lines = {
            "=ybegin part=" + std::to_string(part) + " total=3 line=128 size=1000 name=three.bin",
            "=ypart begin=" + std::to_string(offset + 1) + " end=" + std::to_string(offset + piece.size())};
        Append(lines, YencLines(piece));
        lines.push_back("=yend size=" + std::to_string(piece.size()) + " part=" + std::to_string(part));
        parts.push_back(ServerPart(lines));
        offset += piece.size();
    }
    YencDecoder decoder(MakeSetup());
    // Through this decoder, YDecode returns how many parts have been decoded so far: 1, 2, then 3.
    EXPECT_EQ(decoder.YDecode(parts[0]), 1);
    EXPECT_EQ(decoder.YDecode(parts[1]), 2);
    EXPECT_EQ(decoder.YDecode(parts[2]), 3);
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileText("three.bin"), data);
}

// Two sections in one part both go into the file the first header names; the second header's name
// is not used, and the call counts 2 sections.
TEST_F(YencDecode, SeveralSectionsInOnePartGoToTheFirstFile) {
    std::vector<std::string> lines = {"=ybegin part=1 line=128 size=6 name=one.bin", "=ypart begin=1 end=3", "bcd",
                                      "=yend", "=ybegin part=2 line=128 size=6 name=other.bin",
                                      "=ypart begin=4 end=6", "efg", "=yend"};
    YencDecoder decoder(MakeSetup());
    EXPECT_EQ(decoder.DecodeFirstPart(ServerPart(lines)), 2);
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileNames(), std::vector<std::string>{"one.bin"});
    EXPECT_EQ(FileText("one.bin"), Decoded("bcdefg"));
}

// A later part with no yEnc header adds nothing to the file and leaves the count at 1.
TEST_F(YencDecode, ALaterPartWithoutHeaderWritesNothingAndKeepsTheCount) {
    YencDecoder decoder(MakeSetup());
    ASSERT_EQ(decoder.DecodeFirstPart(ServerPart({"=ybegin line=128 size=3 name=a.bin", "bcd", "=yend"})), 1);
    EXPECT_EQ(decoder.YDecode(ServerPart({"plain text"})), 1);
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileText("a.bin"), Decoded("bcd"));
}

namespace {
// A post of 1,000 bytes in parts of 400, 400 and 200, decoded part by part into one file.
class YencParts : public DecodeTest {
protected:
    // YencPost cuts the data into parts of 400 bytes, so the third part holds the last 200.
    YencParts() : data(RandomBytes(1000, 11)), post(YencPost(data, "post.bin", 400)) {}

    // Decodes the parts in `order` (numbers from 1), the lines of each as `lines` gives them;
    // returns which parts were damaged, in that order, and sets `complete` to what the decoder
    // says of the whole file.
    std::vector<bool> Decode(const std::vector<size_t>& order,
                             const std::function<std::vector<std::string>(size_t)>& lines, bool* complete = nullptr) {
        YencDecoder decoder(MakeSetup());
        std::vector<bool> damaged;
        bool first = true;
        for (size_t part : order) {
            const PartLines received = ServerPart(lines(part));
            // The first part must go through DecodeFirstPart and find at least one section; every
            // later part goes through DecodePart.
            if (first)
                EXPECT_GT(decoder.DecodeFirstPart(received), 0);
            else
                EXPECT_TRUE(decoder.DecodePart(received));
            first = false;
            damaged.push_back(decoder.PartDamaged());
            // PartDamaged and a non-empty PartProblem must always go together.
            EXPECT_EQ(decoder.PartDamaged(), !decoder.PartProblem().empty());
        }
        EXPECT_TRUE(decoder.Finish());
        if (complete) *complete = decoder.FileComplete();
        return damaged;
    }
    // Parts are numbered from 1, as in the =ybegin headers.
    std::vector<std::string> Part(size_t part) const { return post[part - 1]; }
    std::string Gap(size_t from, size_t to) const {
        // Returns the expected file when bytes [from, to) never arrived: those bytes are zero and
        // the length stays 1,000. For example, Gap(400, 800) keeps bytes 0 to 399 and 800 to 999.
        return data.substr(0, from) + std::string(to - from, '\0') + data.substr(to);
    }

    std::string data;
    std::vector<std::vector<std::string>> post;
};
}  // namespace

// Every part goes to the place its "=ypart" line gives, whatever order the parts come in: a
// part that never comes leaves a gap of its own length, and the file has the announced size.
TEST_F(YencParts, EachPartAtItsPlace) {
    const struct {
        const char* what;
        std::vector<size_t> order;
        std::string file;
    } cases[] = {
        {"in order", {1, 2, 3}, data},
        {"out of order", {3, 1, 2}, data},
        {"the middle part missing", {1, 3}, Gap(400, 800)},
        {"the last part missing", {1, 2}, Gap(800, 1000)},
        {"only the last part", {3}, Gap(0, 800)},
        {"the middle part twice", {1, 2, 2, 3}, data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts in an empty folder, so a file from the previous case cannot pass for
        // this one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        bool complete = false;
        const auto damaged = Decode(c.order, [&](size_t part) { return Part(part); }, &complete);
        EXPECT_EQ(damaged, std::vector<bool>(c.order.size(), false));
        EXPECT_EQ(FileText("post.bin"), c.file);
        // The file is complete exactly when every byte arrived. A part that comes twice still
        // gives a complete file.
        EXPECT_EQ(complete, c.file == data);
    }
}

// Part 2 as a broken or hostile server sends it. A damaged part is reported and not written: its
// place stays a gap, and the file is not complete.
TEST_F(YencParts, DamagedPartsAreReportedAndStayInTheirPlace) {
    // Builds a line source that applies one fault to part 2 and leaves parts 1 and 3 sound.
    auto spoiled = [&](const YencPartFault& fault) {
        return [this, fault](size_t part) {
            auto lines = Part(part);
            if (part == 2) ApplyYencFault(lines, fault);
            return lines;
        };
    };
    auto withPart2 = [&](std::vector<std::string> second) {
        return [this, second](size_t part) { return part == 2 ? second : Part(part); };
    };
    auto replaced = [&](size_t index, const std::string& line) {
        auto lines = Part(2);
        lines[index] = line;
        return lines;
    };
    // Adds one more encoded line just before the trailer, so part 2 holds more bytes than its
    // =ypart range allows.
    auto extraLine = [&] {
        auto lines = Part(2);
        lines.insert(lines.end() - 1, YencLines("tail")[0]);
        return lines;
    }();
    const struct {
        const char* what;
        std::function<std::vector<std::string>(size_t)> lines;
        bool damaged;
    } cases[] = {
        {"sound", spoiled({}), false},
        {"bare CRs in every data line: not data, dropped", spoiled({.bareCrs = true}), false},
        {"a wrong CRC in the trailer", spoiled({.wrongCrc = true}), true},
        {"a wrong size in the trailer", spoiled({.sizeOff = 1}), true},
        {"cut off before =yend", spoiled({.cutShort = true}), true},
        {"more data than its place", withPart2(extraLine), true},
        {"placed past the end of the file", withPart2(replaced(1, "=ypart begin=1001 end=1400")), true},
        {"announcing another file's size",
         withPart2(replaced(0, "=ybegin part=2 total=3 line=128 size=5000 name=post.bin")), true},
        {"no yEnc in it at all", withPart2({"This article has been removed."}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        bool complete = false;
        EXPECT_EQ(Decode({1, 2, 3}, c.lines, &complete), (std::vector<bool>{false, c.damaged, false}));
        // A damaged part writes nothing, so bytes 400 to 799 stay zero.
        EXPECT_EQ(FileText("post.bin"), c.damaged ? Gap(400, 800) : data);
        EXPECT_EQ(complete, !c.damaged);
    }
}

// A sound part that claims another part's place (a server answering with the wrong article)
// leaves its own place empty: the file is not complete.
TEST_F(YencParts, APartInAnotherPartsPlaceLeavesTheFileIncomplete) {
    // Part 1's lines under a part=2 header still carry part 1's =ypart range, so sending them as
    // part 2 writes bytes 1 to 400 again and leaves 401 to 800 empty.
    auto lines = Part(1);
    lines[0] = "=ybegin part=2 total=3 line=128 size=1000 name=post.bin";
    bool complete = true;
    EXPECT_EQ(Decode({1, 2, 3}, [&](size_t part) { return part == 2 ? lines : Part(part); }, &complete),
              (std::vector<bool>{false, false, false}));
    EXPECT_EQ(FileText("post.bin"), Gap(400, 800));
    EXPECT_FALSE(complete);
}

// The same part, damaged from one server and sound from the next, as the retry fetches it.
TEST_F(YencParts, ASoundCopyOfADamagedPartPutsTheFileRight) {
    auto lines = Part(2);
    ApplyYencFault(lines, {.cutShort = true});
    YencDecoder decoder(MakeSetup());
    ASSERT_EQ(decoder.DecodeFirstPart(ServerPart(Part(1))), 1);
    ASSERT_TRUE(decoder.DecodePart(ServerPart(lines)));
    EXPECT_TRUE(decoder.PartDamaged());
    EXPECT_NE(decoder.PartProblem().find("=yend"), std::string::npos) << decoder.PartProblem();
    ASSERT_TRUE(decoder.DecodePart(ServerPart(Part(2))));
    EXPECT_FALSE(decoder.PartDamaged());
    ASSERT_TRUE(decoder.DecodePart(ServerPart(Part(3))));
    EXPECT_TRUE(decoder.FileComplete());
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileText("post.bin"), data);
}

// A first part that fails its check still chooses yEnc: the driver learns of the damage from
// the decoder it got.
TEST_F(YencParts, ADamagedFirstPartStillChoosesYenc) {
    auto lines = Part(1);
    ApplyYencFault(lines, {.wrongCrc = true});
    // Choose picks the decoder from the first part alone; the CRC fault does not stop yEnc from
    // being chosen.
    const auto decoder = Decoder::Choose(ServerPart(lines), MakeSetup()).decoder;
    ASSERT_TRUE(decoder);
    EXPECT_STREQ(decoder->EncodingName(), "yEnc");
    EXPECT_TRUE(decoder->PartDamaged());
    EXPECT_NE(decoder->PartProblem().find("CRC"), std::string::npos) << decoder->PartProblem();
}

// A header may not ask for more disk than the decoder allows, nor place bytes beyond it.
TEST_F(YencParts, SizesAboveTheLimitAreNotBelieved) {
    DecoderSetup setup = MakeSetup();
    // The limit of 999 is below the 1,000 bytes the header announces, so the part is damaged and
    // the file stays empty.
    setup.maxFileBytes = 999;
    YencDecoder decoder(setup);
    EXPECT_EQ(decoder.DecodeFirstPart(ServerPart(Part(1))), 1);
    EXPECT_TRUE(decoder.PartDamaged());
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileText("post.bin"), "");

    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    YencDecoder hostile(MakeSetup());
    // One byte past the hard limit, used both as the size and as the place. The file is created
    // but gets no bytes.
    const std::string huge = std::to_string(DecoderSetup::kMaxFileBytes + 1);
    EXPECT_EQ(hostile.DecodeFirstPart(ServerPart({"=ybegin part=1 line=128 size=" + huge + " name=post.bin",
                                                  "=ypart begin=" + huge + " end=" + huge, "bcd", "=yend"})),
              1);
    EXPECT_TRUE(hostile.PartDamaged());
    EXPECT_TRUE(hostile.Finish());
    EXPECT_EQ(std::filesystem::file_size(dir + "post.bin"), 0u);
}

// A single-part post is checked against its size and its "crc32=".
TEST_F(YencParts, SinglePartPostsAreCheckedToo) {
    // A 300-byte single-part post. Its trailer decides whether the part counts as damaged.
    const std::string small = data.substr(0, 300);
    const std::string header = "=ybegin line=128 size=300 name=single.bin";
    auto post = [&](const std::string& trailer) {
        std::vector<std::string> lines = {header};
        Append(lines, YencLines(small));
        lines.push_back(trailer);
        return lines;
    };
    const struct {
        const char* what;
        std::vector<std::string> lines;
        bool damaged;
    } cases[] = {
        {"crc32 right", post("=yend size=300 crc32=" + YencCrc(small)), false},
        {"crc32 wrong", post("=yend size=300 crc32=0badc0de"), true},
        {"pcrc32 wins over crc32", post("=yend size=300 pcrc32=" + YencCrc(small) + " crc32=0badc0de"), false},
        {"size wrong", post("=yend size=301"), true},
        {"no CRC: the size alone", post("=yend size=300"), false},
        {"an unreadable CRC counts as none", post("=yend size=300 crc32=xyz"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        YencDecoder decoder(MakeSetup());
        EXPECT_EQ(decoder.DecodeFirstPart(ServerPart(c.lines)), 1);
        EXPECT_EQ(decoder.PartDamaged(), c.damaged);
        EXPECT_EQ(decoder.FileComplete(), !c.damaged);
        EXPECT_TRUE(decoder.Finish());
        // A damaged single part writes nothing at all.
        EXPECT_EQ(FileText("single.bin"), c.damaged ? "" : small);
    }
}
