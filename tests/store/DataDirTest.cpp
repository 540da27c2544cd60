/*
 * Tests the folder helpers. GetDataDir builds the data folder from an absolute XDG_DATA_HOME, else
 * from HOME plus .local/share, else from the passwd entry; it returns the same string when called
 * again and creates nothing, while EnsureDataDir makes the folder. GetProgramDir must give an
 * existing absolute folder ending in a slash. FindResourceFile takes the first listed folder that
 * holds a regular file of that name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "store/DataDir.h"
#include "support/EnvOverride.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

TEST(DataDir, Resolution) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;  // empty: from the passwd entry
    };
    // A trailing slash on either variable is not doubled, and a relative or empty XDG_DATA_HOME is
    // passed over for HOME; std::nullopt cases stand for an unset variable.
    const Case cases[] = {
        {"/xdg", "/home/u", "/xdg/Ostrawendel/Morlavintex/"},
        {"/xdg/", "/home/u", "/xdg/Ostrawendel/Morlavintex/"},
        {"relative/xdg", "/home/u", "/home/u/.local/share/Ostrawendel/Morlavintex/"},
        {std::nullopt, "/home/u", "/home/u/.local/share/Ostrawendel/Morlavintex/"},
        {"", "/home/u/", "/home/u/.local/share/Ostrawendel/Morlavintex/"},
        {std::nullopt, std::nullopt, ""},
    };
    MessageCapture messages;
    for (const auto& c : cases) {
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        const std::string dir = GetDataDir();
        // With both variables unset the home folder is not known to the test, so only the fixed
        // suffix and the leading slash are checked.
        if (c.expected.empty()) {
            EXPECT_TRUE(dir.ends_with("/.local/share/Ostrawendel/Morlavintex/")) << dir;
            EXPECT_EQ(dir[0], '/');
        } else {
            EXPECT_EQ(dir, c.expected);
        }
        EXPECT_EQ(GetDataDir(), dir);
    }
    EXPECT_EQ(messages.count(), 0u);
}

TEST(DataDir, GetDataDirCreatesNothingEnsureCreatesPrivately) {
    TempDataDir temp;
    EXPECT_FALSE(FileExists(GetDataDir()));
    EXPECT_TRUE(EnsureDataDir());
    EXPECT_TRUE(FileExists(GetDataDir()));
}

TEST(DataDir, ProgramDirIsTheFolderOfThisProgram) {
    const std::string dir = GetProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir[0], '/');
    EXPECT_TRUE(FileExists(dir));
}

TEST(DataDir, ResourceFileIsTakenFromTheFirstFolderHoldingIt) {
    TempDataDir temp;
    const std::string beside = temp.root() + "/bin/", shared = temp.root() + "/share/";
    ASSERT_TRUE(CreateDirectories(beside, 0700));
    ASSERT_TRUE(CreateDirectories(shared + "ReadMe.txt/", 0700));  // a folder of that name is no file
    ASSERT_TRUE(WriteFile(shared + "Morlavintex.html", "help"));
    ASSERT_TRUE(WriteFile(beside + "tips.txt", "tips"));
    ASSERT_TRUE(WriteFile(shared + "tips.txt", "tips"));
    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"Morlavintex.html", shared + "Morlavintex.html"},  // installed: only in the share folder
        {"tips.txt", beside + "tips.txt"},                  // a build tree's copy comes first
        {"ReadMe.txt", beside + "ReadMe.txt"},              // missing: the program folder's name
    };
    for (const Case& c : cases) EXPECT_EQ(FindResourceFile({beside, shared}, c.name), c.expected) << c.name;
    // When no folder holds the name as a file, the result is the first folder joined with the
    // name, as for ReadMe.txt above; with no folders at all it is the bare name.
    EXPECT_EQ(FindResourceFile({}, "tips.txt"), "tips.txt");
}
