/*
 * Checks DisplayText, which turns raw article bytes into text for display. Valid UTF-8 stays, a
 * line that is not UTF-8 is read as Latin-1 and converted, and control characters other than tab
 * and the line ends become visible marks.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogs/DisplayText.h"

namespace {
TEST(DisplayText, Utf8StaysLatin1IsConvertedControlsBecomeMarks) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"ASCII", "Subject: hi\r\n\r\nbody\r\n", "Subject: hi\r\n\r\nbody\r\n"},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC\r\n", "caf\xC3\xA9 \xE2\x82\xAC\r\n"},
        {"Latin-1", "caf\xE9\r\n", "caf\xC3\xA9\r\n"},
        {"per line", "caf\xE9\r\ncaf\xC3\xA9\r\n", "caf\xC3\xA9\r\ncaf\xC3\xA9\r\n"},
        {"NUL cuts nothing", std::string("a\0b\r\n", 5), "a\xE2\x90\x80" "b\r\n"},
        {"a lone CR is no line end", "Subject: a\rNewsgroups: x\r\n", "Subject: a\xE2\x90\x8DNewsgroups: x\r\n"},
        {"escape, DEL, tab", "\x1B[31m\x7F\tx\n", "\xE2\x90\x9B[31m\xE2\x90\xA1\tx\n"},
        {"overlong UTF-8 is not UTF-8", "\xC0\xAF\n", "\xC3\x80\xC2\xAF\n"},
        {"C1 control in UTF-8", "\xC2\x85x", "\xEF\xBF\xBDx"},
        {"no final line end", "end", "end"},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayText(c.bytes), c.shown) << c.name;
}
}  // namespace
