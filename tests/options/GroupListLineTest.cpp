/*
 * Checks ParseGroupListLine on single LIST reply lines: the name, then the last and the first
 * article numbers, with any trailing field and carriage return ignored. Numbers out of range are
 * held at the int64 maximum, and the amount is last minus first, held at zero below and at the
 * maximum above. Lines lacking two numbers come back as TooFewFields. Names that are 256
 * characters long, hold ".." or "/" parts, are "queue" or "groups", or hold a control character
 * come back as RefusedName.
 */
#include "options/GroupListLine.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {
using LineKind = GroupListLine::Kind;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

struct Case {
    std::string line;
    LineKind kind;
    std::string name;
    int64_t first, last, amount;
};

// Traced: 5000000000 − 2147483648 = 2852516352, and +7 − (−2) = 9. A last of 0 with a first of 1
// gives 0. kMax − (−kMax) would overflow, so it is held at kMax.
const Case kCases[] = {
    {"alt.test 120 100 y\r", LineKind::Group, "alt.test", 100, 120, 20},
    {"alt.test 120 100", LineKind::Group, "alt.test", 100, 120, 20},
    {"  alt.tabs\t120\t100\tm", LineKind::Group, "alt.tabs", 100, 120, 20},
    {"alt.big 5000000000 2147483648 y", LineKind::Group, "alt.big", 2147483648, 5000000000, 2852516352},
    {"alt.huge 99999999999999999999999 0 y", LineKind::Group, "alt.huge", 0, kMax, kMax},
    {"alt.wide 9223372036854775807 -9223372036854775807 y", LineKind::Group, "alt.wide", -kMax, kMax, kMax},
    {"alt.empty 0 1 y", LineKind::Group, "alt.empty", 1, 0, 0},
    {"alt.signs +7 -2 y", LineKind::Group, "alt.signs", -2, 7, 9},
    {"alt.short 12", LineKind::TooFewFields, "", 0, 0, 0},
    {"alt.words twelve 1", LineKind::TooFewFields, "", 0, 0, 0},
    {"alt.x 12x 5", LineKind::TooFewFields, "", 0, 0, 0},
    {"", LineKind::TooFewFields, "", 0, 0, 0},
    {"\r", LineKind::TooFewFields, "", 0, 0, 0},
    {std::string(256, 'a') + " 5 1 y", LineKind::RefusedName, "", 0, 0, 0},
    {"../x 5 1 y", LineKind::RefusedName, "", 0, 0, 0},
    {".. 5 1 y", LineKind::RefusedName, "", 0, 0, 0},
    {"alt/../../x 5 1 y", LineKind::RefusedName, "", 0, 0, 0},
    {"queue 5 1 y", LineKind::RefusedName, "", 0, 0, 0},
    {"groups 5 1 y", LineKind::RefusedName, "", 0, 0, 0},
    {std::string("alt.\x01x 5 1 y"), LineKind::RefusedName, "", 0, 0, 0},
};
}  // namespace

TEST(GroupListLine, LinesOfTheList) {
    for (const auto& c : kCases) {
        const GroupListLine parsed = ParseGroupListLine(c.line);
        EXPECT_EQ(parsed.kind, c.kind) << c.line;
        // For the other kinds only the kind is compared.
        if (c.kind != LineKind::Group) continue;
        EXPECT_EQ(parsed.name, c.name) << c.line;
        EXPECT_EQ(parsed.first, c.first) << c.line;
        EXPECT_EQ(parsed.last, c.last) << c.line;
        EXPECT_EQ(parsed.amount, c.amount) << c.line;
    }
}
