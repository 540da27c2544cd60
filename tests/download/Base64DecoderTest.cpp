/*
 * Tests Base64Decoder on MIME parts built from header lines, a blank line and base64 data lines.
 * The table test runs each first part through ExpectFirstParts and compares the count, file name
 * and bytes. The other tests call DecodeFirstPart, DecodePart and Finish in turn to see when the
 * held last line is written and how a foreign character is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecodeTestSupport.h"
#include "download/Base64Decoder.h"

namespace {
class Base64Decode : public DecodeTest {};

// The blank line closes the headers, so every line after it is body data for the decoder.
std::vector<std::string> MimePart(const std::string& contentType, const std::vector<std::string>& data) {
    std::vector<std::string> lines = {"MIME-Version: 1.0", contentType, "Content-Transfer-Encoding: base64", ""};
    Append(lines, data);
    return lines;
}
}  // namespace

TEST_F(Base64Decode, Table) {
    // 57 bytes give one full 76-character line, so 5 × 57 + 30 bytes give five full lines and a
    // 40-character line without padding, since 30 divides by 3.
    const std::string data = RandomBytes(57 * 5 + 30, 21);  // five full lines, a short one
    const std::vector<std::string> dataLines = Base64Lines(data);
    const std::string exact = RandomBytes(57 * 3, 22);  // no short line at all
    // 31 extra bytes leave 1 byte over a multiple of 3, so the short line ends in two '=' signs.
    const std::string padded = RandomBytes(57 * 3 + 31, 23);  // the short line ends in "=="

    std::vector<std::string> dotLine = dataLines;
    // The inserted copy of the first line, with its first character replaced by a dot, is not part
    // of the expected data, so the decoder has to drop it.
    dotLine.insert(dotLine.begin() + 2, "." + dataLines[0].substr(1));  // the server sends it as ".."

    // A short line in the middle is not data that the decoder keeps.
    std::vector<std::string> shortMiddle = dataLines;
    // A four-character line among 76-character lines; the expected data stays unchanged, so the
    // decoder drops it.
    shortMiddle.insert(shortMiddle.begin() + 2, "QUJD");
    std::vector<std::string> boundary = dataLines;
    boundary.push_back("--=_boundary_42--");

    const std::string type = "Content-Type: application/octet-stream; name=\"a.bin\"";
    // Each row pairs a description and input lines with the expected count, file name and file
    // contents. The last two rows lack one of the two marks, so they expect 0, no name and no
    // data.
    ExpectFirstParts<Base64Decoder>({
        {"76-character lines and a short last line", MimePart(type, dataLines), 1, "a.bin", data},
        {"padded short last line", MimePart(type, Base64Lines(padded)), 1, "a.bin", padded},
        {"only full lines", MimePart(type, Base64Lines(exact)), 1, "a.bin", exact},
        {"one line ending in ==", MimePart(type, Base64Lines("x")), 1, "a.bin", "x"},
        {"name followed by parameters",
         MimePart("Content-Type: application/octet-stream; name=\"a.bin\"; size=123", dataLines), 1, "a.bin", data},
        {"name from filename=",
         MimePart("Content-Disposition: attachment; filename=\"photo 1.jpg\"", dataLines), 1, "photo 1.jpg", data},
        {"marks in any case", MimePart("content-type: x; NAME=\"a.bin\"", dataLines), 1, "a.bin", data},
        {"a .. line is skipped", MimePart(type, dotLine), 1, "a.bin", data},
        {"a short line in the middle is dropped", MimePart(type, shortMiddle), 1, "a.bin", data},
        {"a boundary line after the data", MimePart(type, boundary), 1, "a.bin", data},
        {"no base64 mark", {type, "", dataLines[0]}, 0, "", ""},
        {"no name mark", {"Content-Transfer-Encoding: base64", "", dataLines[0]}, 0, "", ""},
    });
}

TEST_F(Base64Decode, TheKeptLineIsDecodedOnlyAfterTheLastPart) {
    const std::string data = RandomBytes(57 * 6 + 12, 31);
    const std::vector<std::string> lines = Base64Lines(data);
    Base64Decoder decoder(MakeSetup());
    const std::string type = "Content-Type: application/octet-stream; name=\"a.bin\"";
    // Three full lines go in the first part. The other three full lines and the 16-character short
    // line holding the last 12 bytes go in the second.
    ASSERT_EQ(decoder.DecodeFirstPart(ServerPart(MimePart(type, {lines.begin(), lines.begin() + 3}))), 1);
    EXPECT_TRUE(decoder.DecodePart(ServerPart({lines.begin() + 3, lines.end()})));
    // After the last part, 6 × 57 = 342 bytes are written. The short line's 12 bytes stay held
    // until Finish writes them, which gives 354.
    EXPECT_EQ(FileText("a.bin"), data.substr(0, 57 * 6));
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileText("a.bin"), data);
}

TEST_F(Base64Decode, AStandardLineWithAForeignLastCharacterCountsItAsZero) {
    const std::string data = RandomBytes(57 * 2, 41);
    std::vector<std::string> lines = Base64Lines(data);
    // With two full lines of 114 bytes, the last character carries the low six bits of the last
    // byte.
    lines[1].back() = '!';  // value 0 in place of the last character
    Base64Decoder decoder(MakeSetup());
    ASSERT_EQ(decoder.DecodeFirstPart(
                  ServerPart(MimePart("Content-Type: x; name=\"a.bin\"", lines))), 1);
    EXPECT_TRUE(decoder.Finish());
    std::string expected = data;
    // Only the top two bits of the last byte survive, because its low six bits came from the
    // character now read as 0.
    expected.back() = static_cast<char>(static_cast<unsigned char>(expected.back()) & 0xC0);
    EXPECT_EQ(FileText("a.bin"), expected);
}
