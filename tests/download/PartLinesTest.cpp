/*
 * Checks how PartLines turns received text into lines. Also checks that lines added one by one
 * keep their order, count their bytes, and are replaced or cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/PartLines.h"

namespace {
std::vector<std::string> Collect(const PartLines& lines) {
    std::vector<std::string> result;
    for (std::string_view line : lines) result.emplace_back(line);
    return result;
}
}  // namespace

TEST(PartLines, SplitsReceivedTextIntoLinesWithoutLineEnds) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Lines end at CRLF or LF. A CR just before CRLF goes too, while one inside a line stays. NUL
    // bytes and a doubled leading dot are kept, and a last line without an end still counts.
    const Case cases[] = {
        {"", {}},
        {"a\r\nbc\r\n", {"a", "bc"}},
        {"a\nbc\n", {"a", "bc"}},
        {"\r\n\r\nx\r\n", {"", "", "x"}},
        {"no end", {"no end"}},
        {"cr\r\r\nkept\rinside\r\n", {"cr", "kept\rinside"}},
        {std::string("nul\0byte\r\n", 10), {std::string("nul\0byte", 8)}},
        {"..stuffed\r\n", {"..stuffed"}},
    };
    for (const auto& c : cases) {
        PartLines lines;
        lines.AssignText(c.text);
        EXPECT_EQ(Collect(lines), c.lines) << c.text;
    }
}

TEST(PartLines, AddedLinesAreKeptInOrderAndClearedForReuse) {
    PartLines lines;
    lines.AddLine("first");
    lines.AddLine("");
    lines.AddLine(std::string(5000, 'x'));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "first");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].size(), 5000u);
    // 5 + 0 + 5000: line ends are not counted.
    EXPECT_EQ(lines.TextBytes(), 5005u);

    lines.AssignText("other\r\n");
    EXPECT_EQ(Collect(lines), std::vector<std::string>{"other"});
    lines.Clear();
    EXPECT_TRUE(lines.empty());
}
