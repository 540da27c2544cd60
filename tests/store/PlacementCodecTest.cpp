/*
 * Tests the letter encoding of a window placement: each byte becomes two letters from A to P, and
 * the placement's eleven fields become 88 such letters. Decoding gives a placement only for
 * exactly 88 letters that are all in A to P; any other text gives no value.
 */
#include <gtest/gtest.h>

#include "store/PlacementCodec.h"

namespace {
WindowPlacement Sample() {
    WindowPlacement p;
    p.flags = 2;
    p.showCmd = 3;  // maximised
    p.minX = -1;
    p.minY = -1;
    p.maxX = -32000;
    p.maxY = 7;
    p.left = 100;
    p.top = 50;
    p.right = 1380;
    p.bottom = 1010;
    return p;
}

bool Same(const WindowPlacement& a, const WindowPlacement& b) {
    return a.length == b.length && a.flags == b.flags && a.showCmd == b.showCmd && a.minX == b.minX &&
           a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY && a.left == b.left && a.top == b.top &&
           a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(PlacementCodec, BytesBecomeLetterPairsLowHalfFirst) {
    const uint8_t bytes[] = {0x00, 0xFF, 0x1A, 0x2C};
    // Each half-byte n becomes 'A' + n, low half first: 0x1A gives K (10) then B (1), and 0x2C
    // gives M (12) then C (2).
    EXPECT_EQ(EncodeLetterPairs(bytes), "AAPPKBMC");
    EXPECT_EQ(DecodeLetterPairs("AAPPKBMC"), std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
}

TEST(PlacementCodec, PlacementRoundTripsThrough88Letters) {
    WindowPlacement placement = Sample();
    placement.length = 0;  // written as 44 whatever it holds
    const std::string letters = EncodePlacement(placement);
    ASSERT_EQ(letters.size(), 88u);
    // Each field takes eight letters, four bytes with the low byte first: 44 is 0x2C, so MC is
    // followed by six A's.
    EXPECT_EQ(letters.substr(0, 24), "MCAAAAAACAAAAAAADAAAAAAA");  // length 44, flags 2, show 3
    const auto decoded = DecodePlacement(letters);
    ASSERT_TRUE(decoded.has_value());
    placement.length = 44;
    EXPECT_TRUE(Same(*decoded, placement));
}

TEST(PlacementCodec, OnlyExactly88LettersAToPAreTaken) {
    const std::string good = EncodePlacement(Sample());
    const struct {
        const char* what;
        std::string letters;
        bool taken;
    } cases[] = {
        {"88 letters", good, true},
        {"87 letters", good.substr(0, 87), false},
        {"89 letters", good + "A", false},
        {"90 letters", good + "AA", false},
        {"a letter past P", good.substr(0, 40) + "Q" + good.substr(41), false},
        {"a small letter", good.substr(0, 40) + "a" + good.substr(41), false},
        {"a digit", "1" + good.substr(1), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodePlacement(c.letters).has_value(), c.taken) << c.what;
}
