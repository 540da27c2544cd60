/*
 * Helpers for newsgroup GUI tests: Post writes generated bytes to a temp file and posts them with
 * uuenview to the local server, while ReportWhen and ScanAndFilter poll the window's reports until
 * expected values appear.
 */
#include "GuiNewsGroupTest.h"

std::string GuiNewsGroupTest::Post(const std::string& group, const std::string& name, size_t bytes, int lines) {
    const std::string path = temp.root() + "/" + name;
    std::string data;
    // Each byte is (i * 7919 + name.size()) % 251, always below 251; for a five-letter name, i = 1
    // gives 7924 % 251 = 143.
    for (size_t i = 0; i < bytes; ++i) data += static_cast<char>((i * 7919 + name.size()) % 251);
    EXPECT_TRUE(WriteFile(path, data));
    const std::string log = temp.root() + "/uuenview.out";
    EXPECT_EQ(RunToEnd(Command({"uuenview", "-y", "-" + std::to_string(lines), "-p", group, path},
                               {{"NNTPSERVER", "127.0.0.1"}}, temp.root(), log)),
              0)
        << ReadFile(log);
    return data;
}

std::string GuiNewsGroupTest::ReportWhen(const std::string& key, const std::string& value) {
    std::string shown;
    // Assigning inside the predicate keeps the last report for the failure message.
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), key) == value; })) << key << "\n" << shown;
    return shown;
}

std::string GuiNewsGroupTest::ScanAndFilter(const std::string& group, const std::string& filter,
                                            const std::string& rows) {
    std::string shown = ReportNow();
    EXPECT_EQ(Click(Line(shown, "group 0 at")), 0);
    ReportWhen("list shows", group);
    EXPECT_EQ(Keys({"ctrl+s"}), 0);
    EXPECT_TRUE(WaitUntil([&] {
        shown = ReportNow();
        // Ends only when no work is running and group 0 no longer shows "Never".
        return Line(shown, "work running") == "0" && Line(shown, "group 0").find("Never") == std::string::npos;
    })) << shown;
    EXPECT_EQ(Click(Line(shown, "filter at")), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", filter}), 0);
    return ReportWhen("list rows", rows);
}
