// The line index of multi-line data as it is filled from receives of any size: the same lines
// wherever the receives split the text, the end line found across a split, the bytes after it
// left to the caller, and a block moved from that can be filled again.
#include "net/LineBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/LineFeeds.h"

namespace {
std::vector<std::string> Lines(const LineBlock& block) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < block.LineCount(); ++i) lines.emplace_back(block.Line(i));
    return lines;
}

TEST(LineBlock, EveryTwoWaySplitGivesTheSameLinesAndStopsAtTheEndLine) {
    const std::string body = "first\r\n..stuffed\r\n.\n\r\n" + std::string(150, 'x') + "\r\nlast\r\n";
    const std::string after = "222 next reply\r\n";
    const std::string text = body + ".\r\n" + after;
    const std::vector<std::string> expected = {"first\r", "..stuffed\r", ".", "\r", std::string(150, 'x') + "\r",
                                               "last\r"};
    for (size_t split = 0; split <= text.size(); ++split) {
        LineBlock block;
        bool ended = false;
        size_t taken = block.Append(std::string_view(text).substr(0, split), ended);
        if (!ended) {
            EXPECT_EQ(taken, split);
            taken += block.Append(std::string_view(text).substr(split), ended);
        }
        ASSERT_TRUE(ended) << split;
        EXPECT_EQ(taken, body.size() + 3) << split;  // up to and with ".\r\n", not the next reply
        EXPECT_EQ(block.data, body) << split;
        EXPECT_EQ(Lines(block), expected) << split;
    }
}

TEST(LineBlock, TextWithADotLineIsIndexedWhole) {
    LineBlock block;
    block.AppendText("a\r\n.\r\nb\r\n");
    block.AppendLine("c");
    EXPECT_EQ(Lines(block), (std::vector<std::string>{"a\r", ".\r", "b\r", "c"}));
}

TEST(LineBlock, MovedFromBlockIsEmptyAndFillsAgain) {
    LineBlock block;
    block.AppendText("one\r\ntwo\r\n");
    LineBlock moved = std::move(block);
    EXPECT_EQ(Lines(moved), (std::vector<std::string>{"one\r", "two\r"}));
    EXPECT_EQ(block.LineCount(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from block is reusable
    EXPECT_TRUE(block.data.empty());
    block.AppendText("three\r\n");
    EXPECT_EQ(Lines(block), (std::vector<std::string>{"three\r"}));
    LineBlock copy = moved;
    EXPECT_EQ(Lines(copy), Lines(moved));
}

TEST(LineFeeds, FindsEveryLineFeedAsAPlainScanDoes) {
    // Dense, sparse and none, at lengths around the 64-byte steps.
    std::string text;
    for (size_t i = 0; i < 700; ++i) text += (i % 7 == 0 || i % 131 == 0 || (i > 300 && i < 340)) ? '\n' : 'a';
    for (size_t size : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{200}, text.size()}) {
        std::vector<size_t> expected;
        for (size_t i = 0; i < size; ++i)
            if (text[i] == '\n') expected.push_back(1000 + i);
        std::vector<size_t> found(size + 1);
        found.resize(FindLineFeeds(text.data(), size, 1000, found.data()));
        EXPECT_EQ(found, expected) << size;
    }
    const std::string none(300, 'z');
    std::vector<size_t> out(none.size());
    EXPECT_EQ(FindLineFeeds(none.data(), none.size(), 0, out.data()), 0u);
}
}  // namespace
