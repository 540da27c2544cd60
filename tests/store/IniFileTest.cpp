/*
 * Checks IniFile and ParseProfileInt. IniFile parses settings text into named sections of
 * key=value lines and writes them back out, and ParseProfileInt reads the leading integer of a
 * value. Find gives a pointer to the stored value, or null when there is none. GetString trims
 * that value, GetExactString returns it unchanged, and GetString and GetInt return a default when
 * the key is absent. Section and key names match regardless of case, and the first section or key
 * of a given name wins over later ones. The writing tests reparse Text() to show that what was set
 * reads back, in the order it was set.
 */
#include <gtest/gtest.h>

#include <limits>

#include "store/IniFile.h"

TEST(IniFile, ReadsValuesAsTheProfileFunctionsDo) {
    const IniFile ini = IniFile::Parse(
        "ignored=before any section\n"
        "[Advanced]\r\n"
        "UseLog=1\r\n"
        "BaseDir=/home/u/news=binaries \r\n"
        "  Spaced  =  value kept as is\n"
        "no equals sign here\n"
        "uselog=2\n"
        "[ Window ]\n"
        "Placement=AB\n"
        "[ADVANCED]\n"
        "ShowTips=0\n");
    struct Case {
        const char *section, *key;
        const char* expected;  // null: missing
    };
    const Case cases[] = {
        {"Advanced", "UseLog", "1"},                           // trailing CR dropped
        {"advanced", "USELOG", "1"},                           // names ignore case; the first key wins
        {"Advanced", "BaseDir", "/home/u/news=binaries "},     // after the first "=", as written
        {"Advanced", "Spaced", "  value kept as is"},          // the key is trimmed; Find keeps the blanks
        {"Window", "Placement", "AB"},                         // section names are trimmed
        {"Advanced", "ShowTips", nullptr},                     // a second [Advanced] is ignored
        {"", "ignored", nullptr},                              // lines outside a section
        {"Advanced", "no equals sign here", nullptr},
        {"Missing", "UseLog", nullptr},
    };
    for (const Case& c : cases) {
        const std::string* value = ini.Find(c.section, c.key);
        if (c.expected) {
            ASSERT_NE(value, nullptr) << c.section << "/" << c.key;
            EXPECT_EQ(*value, c.expected) << c.section << "/" << c.key;
        } else {
            EXPECT_EQ(value, nullptr) << c.section << "/" << c.key;
        }
    }
    EXPECT_EQ(ini.GetString("Missing", "Key", "fallback"), "fallback");
    EXPECT_EQ(ini.GetInt("Missing", "Key", 77), 77);
}

// A hand-edited "Server0 = news.example.org": the blanks around "=" belong to neither side.
TEST(IniFile, BlanksAroundNamesAndValuesAreNotRead) {
    const IniFile ini = IniFile::Parse(
        "[ Newsservers ]\n"
        "Server0 = news.example.org\n"
        "\tServer0Port\t=\t563 \r\n"
        "Server0UserName =   \n"
        "Server0PassWord= \x01 \n");
    // The blanks and tab around '=' are dropped from both name and value, as is the trailing blank
    // before the CR, so the port reads as 563 and not as the 119 default.
    EXPECT_EQ(ini.GetString("Newsservers", "Server0"), "news.example.org");
    EXPECT_EQ(ini.GetInt("Newsservers", "Server0Port", 119), 563);
    EXPECT_EQ(ini.GetString("Newsservers", "Server0UserName", "missing"), "");
    // GetString trims only blanks, so the control byte survives. GetExactString returns everything
    // after '=' up to the line end, blanks included.
    EXPECT_EQ(ini.GetString("Newsservers", "Server0PassWord"), "\x01");
    EXPECT_EQ(ini.GetExactString("Newsservers", "Server0PassWord"), " \x01 ");
    EXPECT_EQ(ini.GetExactString("Newsservers", "Missing"), "");
}

// ParseProfileInt skips leading blanks, takes one optional sign, then reads decimal digits up to
// the first other character. So "4 2" gives 4, "0x10" stops at 'x' and gives 0, and "--1" or a
// lone sign gives 0. Values beyond the int64 range saturate at the nearer limit.
TEST(IniFile, IntegersReadAsSignAndLeadingDigits) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"12abc", 12},  {"abc", 0},   {"-5", -5},       {"+7", 7},     {"", 0},         {"  42", 42},
        {"-", 0},       {"4 2", 4},   {"0x10", 0},      {"--1", 0},    {"5000000000", 5000000000},
        {"9223372036854775807", kMax}, {"99999999999999999999", kMax}, {"-9223372036854775808", kMin},
        {"-99999999999999999999", kMin},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseProfileInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(IniFile, StringsAreCutAt4095Characters) {
    const std::string exact(4095, 'a'), longer(5000, 'b');
    const IniFile ini = IniFile::Parse("[S]\nExact=" + exact + "\nLonger=" + longer + "\n");
    // Values are capped at 4095 characters: one of exactly that length comes back whole, and a
    // 5000-character one comes back as its first 4095.
    EXPECT_EQ(ini.GetString("S", "Exact"), exact);
    EXPECT_EQ(ini.GetString("S", "Longer"), std::string(4095, 'b'));
}

TEST(IniFile, WritesSectionsAndKeysInTheOrderSet) {
    IniFile ini;
    ini.SetString("Groups", "Group0", "alt.binaries.test");
    ini.SetInt("Advanced", "ShowTips", 0);
    ini.SetInt("Groups", "GroupLastScanned0", 5000000000);
    ini.SetInt("advanced", "SHOWTIPS", -3);  // replaces the value in place
    ini.SetInt("Advanced", "UseMultiGroups", 1);
    // Sections are written in the order first set, with a blank line between them, and keys in the
    // order first set within their section. "advanced"/"SHOWTIPS" matched the existing key, so
    // that key kept its spelling and place and only its value changed.
    EXPECT_EQ(ini.Text(),
              "[Groups]\nGroup0=alt.binaries.test\nGroupLastScanned0=5000000000\n"
              "\n[Advanced]\nShowTips=-3\nUseMultiGroups=1\n");
}

TEST(IniFile, ValuesCannotBreakTheLineStructure) {
    IniFile ini;
    // SetString returns false when the value holds LF, CR or NUL. The reparse below shows it still
    // stored the part before the first such character, so the injected header and key never become
    // lines of their own.
    EXPECT_FALSE(ini.SetString("Advanced", "BaseDir", "/dl\n[Advanced]\nUseLog=1"));
    EXPECT_FALSE(ini.SetString("Advanced", "Words", std::string("a\0b", 3)));
    EXPECT_FALSE(ini.SetString("Advanced", "Name", "x\ry"));
    EXPECT_TRUE(ini.SetString("Advanced", "Dir", " blanks at both ends "));
    const IniFile back = IniFile::Parse(ini.Text());
    EXPECT_EQ(back.GetString("Advanced", "BaseDir"), "/dl");
    EXPECT_EQ(back.GetString("Advanced", "Words"), "a");
    EXPECT_EQ(back.GetString("Advanced", "Name"), "x");
    EXPECT_EQ(back.GetExactString("Advanced", "Dir"), " blanks at both ends ");
    EXPECT_EQ(back.Find("Advanced", "UseLog"), nullptr);
}
