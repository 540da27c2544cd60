#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "download/FormatScan.h"

TEST(FormatScan, MatchesLikeSscanf) {
    struct Case {
        std::string text;
        std::string format;
        int conversions;
        std::vector<int64_t> numbers;
        std::string word;
    };
    const Case cases[] = {
        {"=ybegin line=128 size=3 name=a.bin", "=ybegin line=%d size=%d name=", 2, {128, 3}, ""},
        // A blank in the format matches any run of white space, even none.
        {"=ybegin line=128\t\t size=3", "=ybegin line=%d size=%d", 2, {128, 3}, ""},
        {"=ybegin line=128size=3", "=ybegin line=%d size=%d", 2, {128, 3}, ""},
        // %d skips white space itself and takes a sign.
        {"=ypart begin= 1 end=-5", "=ypart begin=%d end=%d", 2, {1, -5}, ""},
        // Literal text must match exactly; counting stops at the first mismatch.
        {"=ybegin part=1 total=3 line=128", "=ybegin part=%d line=%d", 1, {1}, ""},
        {"=ybegin Line=1", "=ybegin line=%d", 0, {}, ""},
        {"=ybegin line=x", "=ybegin line=%d", 0, {}, ""},
        {"=ybegin line=+", "=ybegin line=%d", 0, {}, ""},
        {"=ybegi", "=ybegin line=%d", 0, {}, ""},
        // Text after the last conversion is not needed for the count.
        {"=ybegin line=1 size=2", "=ybegin line=%d size=%d name=", 2, {1, 2}, ""},
        // Numbers saturate instead of overflowing.
        {"n=99999999999999999999999", "n=%d", 1, {std::numeric_limits<int64_t>::max()}, ""},
        {"n=-99999999999999999999999", "n=%d", 1, {std::numeric_limits<int64_t>::min()}, ""},
        {"n=9223372036854775807", "n=%d", 1, {std::numeric_limits<int64_t>::max()}, ""},
        // The "begin" line of UUencode: octal mode, a run of blanks, a word.
        {"begin 644 my file.zip", "begin %o%[ ]%s", 3, {0644}, "my"},
        {"begin 644   4 x.jpg", "begin %o%[ ]%s", 3, {0644}, "4"},
        {"begin 689 x", "begin %o%[ ]%s", 1, {06}, ""},
        {"begin 644\tx", "begin %o%[ ]%s", 1, {0644}, ""},
        {"begin 644 ", "begin %o%[ ]%s", 2, {0644}, ""},
        {"begin644 x", "begin %o%[ ]%s", 3, {0644}, "x"},
        {"100%", "%d%%", 1, {100}, ""},
    };
    for (const auto& c : cases) {
        const FormatScanResult scan = FormatScan(c.text, c.format);
        EXPECT_EQ(scan.conversions, c.conversions) << c.text;
        ASSERT_EQ(scan.numberCount, c.numbers.size()) << c.text;
        for (size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(scan.numbers[i], c.numbers[i]) << c.text;
        EXPECT_EQ(scan.word, c.word) << c.text;
    }
}

TEST(FormatScan, TheWordIsAViewIntoTheText) {
    const std::string line = "begin 644 4 x.jpg";
    const FormatScanResult scan = FormatScan(line, "begin %o%[ ]%s");
    ASSERT_EQ(scan.conversions, 3);
    EXPECT_EQ(scan.word.data() - line.data(), 10);
}
