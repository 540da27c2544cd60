/*
 * Checks the debug log. With UseLog set, Log formats a printf-style message, puts a date-and-time
 * prefix before it and appends it to log.txt in the data directory; with UseLog 0 it writes
 * nothing. TearDown clears UseLog and calls CloseLog, so no test leaves the log on for the next.
 * The file also checks the message length cap, checks that lines written from several threads stay
 * whole, and tests BuildNumberFrom.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "store/BuildNumber.h"
#include "store/Log.h"
#include "store/ProcessSettings.h"
#include "support/TempDataDir.h"

namespace {
class DebugLog : public ::testing::Test {
protected:
    void TearDown() override {
        UseLog = 0;
        CloseLog();
    }
    std::string LogText() { return ReadFile(dir.dataDir() + "log.txt"); }
    TempDataDir dir;
};
}  // namespace

TEST_F(DebugLog, OffWritesNothing) {
    UseLog = 0;
    Log("nothing %d\n", 1);
    EXPECT_FALSE(FileExists(dir.dataDir() + "log.txt"));
}

TEST_F(DebugLog, LinesAppendWithThePrefixAndBareLineEnds) {
    ASSERT_TRUE(std::filesystem::create_directories(dir.dataDir()));
    ASSERT_TRUE(WriteFile(dir.dataDir() + "log.txt", "earlier run\n"));
    UseLog = 1;
    Log("abc\n");
    Log("no line end");
    Log("-continued\n");
    const std::string text = LogText();
    // Each Log call gets its own prefix, even one that continues a line the previous call left
    // open, so the last two messages share a line with two prefixes. The earlier run's line is
    // kept because the log appends.
    const std::regex expected(
        "earlier run\n"
        "(Sun|Mon|Tue|Wed|Thu|Fri|Sat), (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d\\d, \\d{4} "
        "\\d\\d:\\d\\d:\\d\\d - abc\n"
        "[^\n]* - no line end[^\n]* - -continued\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(DebugLog, MessagesAreCutAt511Characters) {
    UseLog = 1;
    const std::string exact(511, 'a'), longer(600, 'b');
    Log("%s", exact.c_str());
    Log("\n%s", longer.c_str());
    const std::string text = LogText();
    EXPECT_NE(text.find(exact), std::string::npos);
    const size_t lastLine = text.rfind('\n');
    EXPECT_EQ(text.size() - lastLine - 1, 510u) << "the newline counts towards the 511";
}

TEST_F(DebugLog, PrefixIsEnglishWhateverTheLocale) {
    // Fixing TZ to UTC makes the local time of this timestamp the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(LogPrefix(1772460309), "Mon, Mar 02, 2026 14:05:09 - ");
}

TEST(DebugLogThreads, ConcurrentLinesNeverInterleave) {
    TempDataDir dir;
    UseLog = 1;
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([t] {
            // Each thread repeats its own letter 100 times, so a line mixed from two threads fails
            // the backreference in the regex below. 8 threads of 200 lines must give 1600 lines.
            for (int i = 0; i < 200; ++i) Log("thread %d line %d %s\n", t, i, std::string(100, 'a' + t).c_str());
        });
    for (auto& w : writers) w.join();
    UseLog = 0;
    CloseLog();
    std::istringstream lines(ReadFile(dir.dataDir() + "log.txt"));
    std::string line;
    int count = 0;
    const std::regex whole(".* - thread (\\d) line \\d+ ([a-h])\\2{99}");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    EXPECT_EQ(count, 1600);
}

TEST(BuildNumber, FromDateAndHour) {
    // BuildNumberFrom takes strings in the __DATE__ and __TIME__ formats. It gives year, month and
    // day as the digits before the point and the hour as two digits after it, dropping minutes and
    // seconds.
    EXPECT_DOUBLE_EQ(BuildNumberFrom("Feb  7 2026", "10:08:01"), 20260207.10);
    EXPECT_DOUBLE_EQ(BuildNumberFrom("Dec 31 2025", "23:59:59"), 20251231.23);
    EXPECT_DOUBLE_EQ(BuildNumberFrom("Jan  1 2026", "00:00:00"), 20260101.00);
    // A month name it does not recognise gives month 13.
    EXPECT_DOUBLE_EQ(BuildNumberFrom("Xyz  1 2026", "00:00:00"), 20261301.00);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", BuildNumberFrom("Feb  7 2026", "10:08:01"));
    EXPECT_STREQ(shown, "20260207.10");
    EXPECT_GT(BuildNumber(), 20260000.0);
}
