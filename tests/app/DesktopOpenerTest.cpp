/*
 * Checks that StartProgram passes a path to a program as one argument, with no shell in between,
 * and returns -1 for a missing program or an empty vector.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "app/DesktopOpener.h"
#include "support/TempDataDir.h"

TEST(DesktopOpener, PathReachesTheProgramAsOneUntouchedArgument) {
    TempDataDir temp;
    const std::string script = temp.root() + "/opener";
    const std::string out = temp.root() + "/arguments";
    ASSERT_TRUE(WriteFile(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + out + "\"\n"));
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);

    // The path holds spaces, a semicolon, command substitution, backticks, quotes and a glob;
    // through a shell the touch would create "pwned" in the working directory.
    const std::string path = temp.root() + "/a b;$(touch pwned)`id`'\"*.chm";
    const pid_t child = StartProgram({script, path});
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(ReadFile(out), "1|" + path + "|");
    EXPECT_FALSE(FileExists("pwned"));
}

TEST(DesktopOpener, MissingProgramIsReported) {
    EXPECT_EQ(StartProgram({"/nonexistent/program"}), -1);
    EXPECT_EQ(StartProgram({}), -1);
}
