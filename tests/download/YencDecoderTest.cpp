#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecodeTestSupport.h"
#include "download/YencDecoder.h"

namespace {
std::string Decoded(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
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
    std::vector<std::string> singlePart = {"=ybegin line=128 size=300 name=a.bin"};
    Append(singlePart, dataLines);
    singlePart.push_back("=yend size=300");

    std::vector<std::string> withEmptyLine = {"=ybegin line=128 size=300 name=a.bin", dataLines[0], ""};
    withEmptyLine.insert(withEmptyLine.end(), dataLines.begin() + 1, dataLines.end());
    withEmptyLine.push_back("=yend size=300");

    const std::string longLine(1500, 'z');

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
        {"no =yend", {"=ybegin line=128 size=3 name=a.bin", "bcd"}, 1, "a.bin", Decoded("bcd")},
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

TEST_F(YencDecode, MultipartHeaderWithoutYpartStillNamesTheOutput) {
    YencDecoder decoder(MakeSetup());
    EXPECT_EQ(decoder.DecodeFirstPart(ServerPart({"=ybegin part=1 line=128 size=3 name=m.bin", "bcd"})), 0);
    EXPECT_EQ(decoder.OutputPath(), dir + "m.bin");
    EXPECT_EQ(decoder.Status(), DecoderStatus::NotFound);
}

TEST_F(YencDecode, ThreePartsAreAppendedInOrder) {
    const std::string data = RandomBytes(1000, 3);
    std::vector<PartLines> parts;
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
    EXPECT_EQ(decoder.YDecode(parts[0]), 1);
    EXPECT_EQ(decoder.YDecode(parts[1]), 2);
    EXPECT_EQ(decoder.YDecode(parts[2]), 3);
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileText("three.bin"), data);
}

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

TEST_F(YencDecode, ALaterPartWithoutHeaderWritesNothingAndKeepsTheCount) {
    YencDecoder decoder(MakeSetup());
    ASSERT_EQ(decoder.DecodeFirstPart(ServerPart({"=ybegin line=128 size=3 name=a.bin", "bcd", "=yend"})), 1);
    EXPECT_EQ(decoder.YDecode(ServerPart({"plain text"})), 1);
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(FileText("a.bin"), Decoded("bcd"));
}
