/*
 * Checks the reply-line helpers on raw lines that still end in "\r": ReplyCode reads the leading
 * signed number, ReplyCodeIn tests it against an inclusive range, IsGreeting accepts exactly 200
 * or 201, and WithoutCr drops one trailing CR. IsSafeCommandArgument refuses any argument with CR,
 * LF or NUL.
 */
#include <gtest/gtest.h>

#include "net/CommandArgument.h"
#include "net/ReplyCode.h"

namespace {
// An absent code means the line has no number at its start or the number does not fit an int.
struct CodeCase {
    std::string line;
    std::optional<int> code;
};

TEST(ReplyCode, ReadsTheNumberAtTheStartOfTheLine) {
    const CodeCase cases[] = {
        {"211 12 1 12 alt.test\r", 211},
        {"200\r", 200},
        {"  281 ok\r", 281},       // leading blanks are skipped
        {"\t 430\r", 430},
        {"+200 odd\r", 200},
        {"-5 odd\r", -5},
        {"224-overview\r", 224},   // the number ends where the digits end
        {"007\r", 7},
        {"", std::nullopt},
        {"\r", std::nullopt},
        {".\r", std::nullopt},
        {"abc 200\r", std::nullopt},
        {"- 200\r", std::nullopt},
        {"+\r", std::nullopt},
        {"2147483647 max\r", 2147483647},
        {"-2147483648 min\r", -2147483647 - 1},
        {"2147483648 too big\r", std::nullopt},
        {"99999999999999999999999 far too big\r", std::nullopt},
    };
    // Quotes around the line make blanks and a lone "\r" visible in a failure message.
    for (const auto& c : cases) EXPECT_EQ(ReplyCode(c.line), c.code) << '"' << c.line << '"';
}

TEST(ReplyCode, RangeTestFailsOnALineWithoutACode) {
    EXPECT_TRUE(ReplyCodeIn("222 0 <a@b> body\r", 220, 229));
    EXPECT_FALSE(ReplyCodeIn("430 no such article\r", 220, 229));
    EXPECT_FALSE(ReplyCodeIn("\r", 220, 229));
    // Even a range of 0 to 0 fails here, so a missing code is not read as 0.
    EXPECT_FALSE(ReplyCodeIn("", 0, 0));
}

TEST(ReplyCode, AGreetingIs200Or201) {
    const std::pair<std::string, bool> cases[] = {
        {"200 news.example.com ready\r", true}, {"201 no posting\r", true}, {"502 go away\r", false},
        {"2000 odd\r", false},                  {"\r", false},              {"", false},
    };
    for (const auto& [line, greeting] : cases) EXPECT_EQ(IsGreeting(line), greeting) << line;
}

TEST(ReplyCode, TheLineAsShownLosesOnlyItsCr) {
    EXPECT_EQ(WithoutCr("240 Article posted\r"), "240 Article posted");
    EXPECT_EQ(WithoutCr("240 no CR"), "240 no CR");
    EXPECT_EQ(WithoutCr("\r"), "");
    EXPECT_EQ(WithoutCr(""), "");
}

TEST(CommandArgument, RefusesLineBreaksAndNul) {
    const std::pair<std::string, bool> cases[] = {
        {"alt.binaries.test", true},
        {"<part1of3.abc@news.example>", true},
        {"", true},
        {"user name with blanks", true},
        {"alt.test\r\nPOST", false},
        {"alt.test\n", false},
        {"\rQUIT", false},
        {std::string("pass\0word", 9), false},
    };
    for (const auto& [argument, safe] : cases) EXPECT_EQ(IsSafeCommandArgument(argument), safe) << argument;
}
}  // namespace
