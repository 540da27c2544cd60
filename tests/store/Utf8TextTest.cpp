#include <gtest/gtest.h>

#include "store/Utf8Text.h"

TEST(Utf8Text, TellsWellFormedUtf8FromOtherBytes) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii (1/3)", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true},  // two, three and four bytes
        {"caf\xe9", false},                                   // Latin-1
        {"\xc0\xaf", false},                                  // overlong '/'
        {"\xe0\x80\xaf", false},                              // overlong, three bytes
        {"\xed\xa0\x80", false},                              // a surrogate
        {"\xf4\x90\x80\x80", false},                          // above U+10FFFF
        {"\xe2\x82", false},                                  // cut short
        {"\x80", false},                                      // a lone continuation byte
        {std::string("nul\0inside", 10), true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(Utf8Text, TakesTextThatIsNotUtf8AsLatin1) {
    EXPECT_EQ(Utf8OrLatin1("caf\xc3\xa9"), "caf\xc3\xa9");           // UTF-8 stays
    EXPECT_EQ(Utf8OrLatin1("caf\xe9 \xa3"), "caf\xc3\xa9 \xc2\xa3");  // é and £ from Latin-1
    // One bad byte makes the whole text Latin-1: a valid-looking pair is not kept half and half.
    EXPECT_EQ(Utf8OrLatin1("\xc3\xa9\xff"), "\xc3\x83\xc2\xa9\xc3\xbf");
    EXPECT_TRUE(IsValidUtf8(Utf8OrLatin1("\x80\x81\xfe\xff")));
}
