/*
 * CouldRunFile decides from a file's name or from its first bytes whether it could run; the table
 * pairs names and contents with the expected answer.
 */
#include "app/RunnableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDataDir.h"

namespace {
TEST(RunnableFile, ByNameOrByFirstBytes) {
    TempDataDir temp;
    struct Case {
        std::string name;
        std::string contents;
        bool couldRun;
    };
    // A harmless extension does not hide runnable first bytes (program.mkv, script.txt), and a
    // ".sh" in a directory name does not count, only in the final name.
    const std::vector<Case> cases = {
        {"movie.mkv", "\x1a\x45\xdf\xa3 matroska", false},
        {"notes.txt", "plain text", false},
        {"archive.rar", "Rar!\x1a\x07", false},
        {"program", "\x7f" "ELF\x02\x01\x01", true},
        {"program.mkv", "\x7f" "ELF\x02\x01\x01", true},
        {"script.txt", "#!/bin/sh\nrm -rf ~\n", true},
        {"setup.dat", "MZ\x90\x00", true},
        {"run.sh", "echo", true},
        {"App.AppImage", "data", true},
        {"game.EXE", "data", true},
        {"start.bat", "data", true},
        {"launcher.desktop", "[Desktop Entry]", true},
        {"tool.jar", "PK\x03\x04", true},
        {"no.extension.sh.d/readme", "text", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const std::string path = temp.root() + "/" + c.name;
        const size_t slash = c.name.rfind('/');
        // A name with a slash needs its directory created first.
        if (slash != std::string::npos) std::filesystem::create_directories(temp.root() + "/" + c.name.substr(0, slash));
        ASSERT_TRUE(WriteFile(path, c.contents));
        EXPECT_EQ(CouldRunFile(path), c.couldRun) << c.name;
    }
    // For a missing file only the name decides: ".sh" could run, ".txt" could not.
    EXPECT_TRUE(CouldRunFile(temp.root() + "/missing.sh"));
    EXPECT_FALSE(CouldRunFile(temp.root() + "/missing.txt"));
}
}  // namespace
