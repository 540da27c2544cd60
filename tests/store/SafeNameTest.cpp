/*
 * Tests the name checks for groups and files. IsSafeGroupName takes a newsgroup name of 1 to 240
 * bytes without separators, dot-only names, blanks or control bytes, and takes a reserved name
 * only when it is queue or log. SanitizeFileName turns a name into a single path component,
 * PathInside joins it under a base, and IsPathInside compares paths lexically.
 */
#include <gtest/gtest.h>

#include "store/SafeName.h"

TEST(SafeName, GroupNames) {
    struct Case {
        std::string name;
        bool newsgroup;
        bool reserved;
    };
    // queue is refused as a newsgroup but taken as reserved, groups fits neither use, and Queue
    // passes only as a newsgroup, so the reserved check is case-sensitive.
    const Case cases[] = {
        {"alt.binaries.pictures", true, false},
        {"a", true, false},
        {std::string(240, 'x'), true, false},
        {std::string(241, 'x'), false, false},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"alt/../x", false, false},
        {"alt\\x", false, false},
        {"alt x", false, false},
        {"alt\tx", false, false},
        {"alt\nx", false, false},
        {"alt\x7fx", false, false},
        {"queue", false, true},
        {"log", false, true},
        {"groups", false, false},
        {"Queue", true, false},
        {"alt.caf\xc3\xa9", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafeGroupName(c.name, GroupNameUse::Newsgroup), c.newsgroup) << c.name;
        EXPECT_EQ(IsSafeGroupName(c.name, GroupNameUse::Reserved), c.reserved) << c.name;
    }
}

TEST(SafeName, FileNamesStayOneComponent) {
    EXPECT_EQ(SanitizeFileName("a/b\\c.jpg"), "a_b_c.jpg");
    // Slashes, backslashes and a leading run of dots become underscores, but later dots stay:
    // ../../x gives __, then _, then .., then _, then x.
    EXPECT_EQ(SanitizeFileName("../../x"), "___.._x");
    EXPECT_EQ(SanitizeFileName("caf\xc3\xa9.txt"), "caf\xc3\xa9.txt");
    for (const char* refused : {"", ".", ".."}) EXPECT_EQ(SanitizeFileName(refused), std::nullopt) << refused;
    EXPECT_EQ(SanitizeFileName(std::string("a\0b", 3)), std::nullopt);
    EXPECT_EQ(SanitizeFileName("line\nbreak"), std::nullopt);

    // The name goes through the same sanitiser, so ../x lands as ___x under the base, joined by
    // one slash whether or not the base ends in one; a refused name gives no path.
    EXPECT_EQ(PathInside("/base", "../x"), "/base/___x");
    EXPECT_EQ(PathInside("/base/", "f.bin"), "/base/f.bin");
    EXPECT_EQ(PathInside("/base", ".."), std::nullopt);
}

// A name that begins with a dot would be hidden from the user's file manager.
TEST(SafeName, FileNamesNeverBeginWithADot) {
    const std::pair<std::string, std::string> cases[] = {
        {"../../escape.bin", "___.._escape.bin"},
        {".hidden", "_hidden"},
        {"...", "___"},
        {"._x", "__x"},
        {"a.b..", "a.b.."},
        {"x/..", "x_.."},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(SanitizeFileName(name), expected) << name;
}

// A group's database and download folder are named after it through the file-name sanitiser:
// never hidden, never the program's own files.
TEST(SafeName, GroupFileNames) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"alt.binaries.pictures", "alt.binaries.pictures"},
        {".hidden", "_hidden"},
        {"..dots", "__dots"},
        {"a.b.", "a.b."},
        {"alt.caf\xc3\xa9", "alt.caf\xc3\xa9"},
        {"..", std::nullopt},
        {"", std::nullopt},
        {"bad\nname", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(GroupFileName(name), expected) << name;
    // A dot taken away would make the name of one of the program's own databases.
    for (const auto& [name, own] : {std::pair{".queue", "queue"}, std::pair{"..log", "log"}, std::pair{".groups", "groups"}})
        EXPECT_NE(GroupFileName(name), own) << name;
}

TEST(SafeName, PathInsideChecksLexically) {
    EXPECT_TRUE(IsPathInside("/base", "/base/a/b"));
    EXPECT_TRUE(IsPathInside("/base/", "/base/a"));
    // The .. is resolved in the text, so /base/../etc means /etc and is outside.
    EXPECT_FALSE(IsPathInside("/base", "/base/../etc"));
    EXPECT_FALSE(IsPathInside("/base", "/basement/x"));
    // A path counts only when it goes below the base; the base itself counts only when the third
    // argument is true, as on the next line.
    EXPECT_FALSE(IsPathInside("/base", "/base"));
    EXPECT_TRUE(IsPathInside("/base", "/base/", true));
    EXPECT_FALSE(IsPathInside("/base", "/other"));
}
