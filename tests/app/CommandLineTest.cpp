/*
 * Tests MakeAbsolute, which joins a relative path onto a given folder and resolves its . and ..
 * parts, and CommandLineNzbPath, which reads the NZB file from the first argument.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "app/CommandLine.h"

TEST(CommandLine, PathsAreMadeAbsolute) {
    struct Case {
        std::string path, currentDir, expected;
    };
    const Case cases[] = {
        {"x.nzb", "/home/u", "/home/u/x.nzb"},
        {"./a/../b/x.nzb", "/home/u", "/home/u/b/x.nzb"},
        {"../x.nzb", "/home/u/dl", "/home/u/x.nzb"},
        {"/abs/./x.nzb", "/home/u", "/abs/x.nzb"},
        {"a b;$(rm).nzb", "/home/u", "/home/u/a b;$(rm).nzb"},
        {"", "/home/u", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeAbsolute(c.path, c.currentDir), c.expected) << c.path;
}

TEST(CommandLine, FirstArgumentIsTheNzbFile) {
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const char* withFile[] = {"morlavintex", "x.nzb", "ignored"};
    EXPECT_EQ(CommandLineNzbPath(3, withFile), MakeAbsolute("x.nzb", here));
    const char* none[] = {"morlavintex"};
    EXPECT_EQ(CommandLineNzbPath(1, none), "");
    const char* option[] = {"morlavintex", "--sync"};
    // An option such as --sync is not taken as the file.
    EXPECT_EQ(CommandLineNzbPath(2, option), "");
}
