/*
 * Tests the uuencode decoder by giving it lines as a server part and comparing the file it writes.
 * The table test runs whole first parts through ExpectFirstParts and checks which lines start,
 * carry and end the data. The other tests drive one decoder through DecodeFirstPart, then
 * DecodePart for later parts, then Finish, and only then read the file back. Test data comes from
 * RandomBytes with a fixed seed and is encoded by UULines, so every run gets the same bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecodeTestSupport.h"
#include "download/UUDecoder.h"

namespace {
class UUDecode : public DecodeTest {};

// Joins the pieces in the given order into one list, so that a case can put literal lines between
// generated ones.
std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> pieces) {
    std::vector<std::string> lines;
    for (const auto& piece : pieces) Append(lines, piece);
    return lines;
}
}  // namespace

TEST_F(UUDecode, Table) {
    // A uuencoded line holds at most 45 bytes, so 45 * 4 + 20 = 200 bytes gives four full lines
    // and one line whose count character promises 20.
    const std::string data = RandomBytes(45 * 4 + 20, 11);  // four full lines and a short one
    const std::vector<std::string> dataLines = UULines(data);

    // 59 bytes: one full line and a 14-byte line, whose count character is '.'.
    const std::string dotData = RandomBytes(59, 12);
    const std::vector<std::string> dotLines = UULines(dotData);

    std::vector<std::string> withChecksum = dataLines;
    // The extra character comes after the run that the count character covers, so a decoder that
    // stops at the count leaves it out and still yields the same data.
    for (auto& line : withChecksum) line += 'M';  // a checksum character after each run

    // Each case gives a description, the part's lines, the count DecodeFirstPart should return,
    // the output name and the expected contents. A count of 0 with an empty name and empty
    // contents means no begin line was accepted.
    ExpectFirstParts<UUDecoder>({
        {"begin, full lines, a short line, ` and end",
         Lines({{"begin 644 my file.zip"}, dataLines, {"`", "end"}}), 1, "my file.zip", data},
        {"without ` and end", Lines({{"begin 644 a.bin"}, dataLines}), 1, "a.bin", data},
        {"dot-stuffed line", Lines({{"begin 644 a.bin"}, dotLines, {"`", "end"}}), 1, "a.bin", dotData},
        {"signature between the data",
         Lines({{"begin 644 a.bin", dataLines[0], "greetings from the poster"},
                std::vector<std::string>(dataLines.begin() + 1, dataLines.end()), {"`", "end"}}),
         1, "a.bin", data},
        {"empty lines skipped", Lines({{"begin 644 a.bin", dataLines[0], ""}, {dataLines.begin() + 1, dataLines.end()}}),
         1, "a.bin", data},
        {"text before begin", Lines({{"Hello,", "here it is:", "begin 600 a.bin"}, dataLines, {"`", "end"}}), 1,
         "a.bin", data},
        {"mode 689 is not a begin line", Lines({{"begin 689 a.bin"}, dataLines}), 0, "", ""},
        {"upper-case BEGIN is not a begin line", Lines({{"BEGIN 644 a.bin"}, dataLines}), 0, "", ""},
        {"name starts where its word starts", Lines({{"begin 644 4 x.jpg"}, dataLines}), 1, "4 x.jpg", data},
        {"checksum characters ignored", Lines({{"begin 644 a.bin"}, withChecksum, {"`", "end"}}), 1, "a.bin", data},
        {"a second begin ends the data",
         Lines({{"begin 644 a.bin"}, dataLines, {"`", "end", "begin 644 b.bin"}, UULines("other data")}), 1, "a.bin",
         data},
        {"a begin line right after the data ends it",
         Lines({{"begin 644 a.bin"}, dataLines, {"begin 644 b.bin"}, UULines("other data")}), 1, "a.bin", data},
        {"no begin", dataLines, 0, "", ""},
    });
}

TEST_F(UUDecode, LaterPartsAreDecodedFromTheirFirstLine) {
    const std::string data = RandomBytes(45 * 10 + 7, 5);
    const std::vector<std::string> lines = UULines(data);
    UUDecoder decoder(MakeSetup());
    // Only the first part carries the begin line; the later parts are bare data lines that
    // continue the same file.
    ASSERT_EQ(decoder.DecodeFirstPart(ServerPart(Lines({{"begin 644 a.bin"}, {lines.begin(), lines.begin() + 4}}))), 1);
    EXPECT_TRUE(decoder.DecodePart(ServerPart({lines.begin() + 4, lines.begin() + 8})));
    EXPECT_TRUE(decoder.DecodePart(ServerPart(Lines({{lines.begin() + 8, lines.end()}, {"`", "end"}}))));
    // The file is read back only after Finish.
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileText("a.bin"), data);
}

TEST_F(UUDecode, ALineShorterThanItsCountIsFilledWithZeroValues) {
    // 'M' promises 45 bytes; the line holds only one group. Missing characters count as NUL.
    UUDecoder decoder(MakeSetup());
    // The count character 'M' promises 45 bytes, but the line has one four-character group, which
    // gives three bytes.
    ASSERT_EQ(decoder.DecodeFirstPart(ServerPart({"begin 644 a.bin", "M86)C"})), 1);
    EXPECT_TRUE(decoder.Finish());
    const std::string text = FileText("a.bin");
    // The file takes the length the count promised, 45, and not the 3 bytes actually present.
    ASSERT_EQ(text.size(), 45u);
    EXPECT_EQ(text.substr(0, 3), "abc");
}
