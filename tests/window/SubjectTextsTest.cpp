#include <gtest/gtest.h>

#include "window/SubjectTexts.h"

TEST(SubjectTexts, FirstUrlInSubject) {
    struct Case {
        std::string subject;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"see http://example.org/page", "http://example.org/page"},
        {"see http://example.org/a b http://example.org/c", "http://example.org/a"},
        {"HTTP://example.org/page only in capitals", std::nullopt},
        {"https://example.org/secure", std::nullopt},
        {"no address at all", std::nullopt},
        {"http:// followed by a blank", std::nullopt},
        {"quoted \"http://example.org/q\" here", "http://example.org/q"},
        {"single 'http://example.org/s' quotes", "http://example.org/s"},
        {"control http://example.org/x\x01y", "http://example.org/x"},
        {"tab http://example.org/t\tafter", "http://example.org/t"},
        {"[01/10] http://example.org/info.htm (1/1)", "http://example.org/info.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstUrlIn(c.subject), c.url) << c.subject;
}

TEST(SubjectTexts, JoinedSubjectsLoseTrailingBlanksAndEndInCrLf) {
    Attachment first, second;
    first.filename = "first subject  ";
    second.filename = "second\t \r\n";
    EXPECT_EQ(JoinSubjects({first, second}), "first subject\r\nsecond\r\n");
    EXPECT_EQ(JoinSubjects({}), "");  // nothing for the clipboard
    Attachment latin1;
    // A lone 0xE9 byte, which is not valid UTF-8, comes out as the two UTF-8 bytes C3 A9.
    latin1.filename = "caf\xe9";
    EXPECT_EQ(JoinSubjects({latin1}), "caf\xc3\xa9\r\n");
}
