// The Filters and User Information pages' models: their exchange with the settings and the
// checks that keep them from being left.
#include <gtest/gtest.h>

#include <string>

#include "options/FilterPageModel.h"
#include "options/UserInfoPageModel.h"
#include "scan/HeaderFilter.h"
#include "store/OptionValues.h"
#include "support/MessageCapture.h"

namespace {
FilterPageModel Filter(std::string words, int regularExpression, int use = 1) {
    FilterPageModel page;
    page.use = use;
    page.words = std::move(words);
    page.regularExpression = regularExpression;
    return page;
}
}  // namespace

TEST(FilterPage, LoadsShowsAndStoresTheFourSettings) {
    OptionValues values;
    values.m_FilterUse = 1;
    values.m_FilterWords = "xvid, DivX";
    values.m_FilterInclude = 1;
    values.m_UseRegExpFilter = 0;
    FilterPageModel page;
    page.Load(values);
    EXPECT_EQ(page.use, 1);
    EXPECT_EQ(page.words, "xvid, DivX");
    EXPECT_EQ(page.include, FilterPageModel::kExclude);
    EXPECT_EQ(page.regularExpression, 0);
    EXPECT_TRUE(page.ControlsEnabled());

    page.use = 0;
    page.words = "";
    page.include = FilterPageModel::kInclude;
    page.regularExpression = 1;
    EXPECT_FALSE(page.ControlsEnabled());
    EXPECT_FALSE(page.Check());  // empty words compile
    page.Store(values);
    EXPECT_EQ(values.m_FilterUse, 0);
    EXPECT_EQ(values.m_FilterWords, "");
    EXPECT_EQ(values.m_FilterInclude, 0);
    EXPECT_EQ(values.m_UseRegExpFilter, 1);

    values.m_FilterInclude = 5;  // the scan takes any non-zero value as exclude
    page.Load(values);
    EXPECT_EQ(page.include, FilterPageModel::kExclude);
}

// The expression is checked as typed and as every scan compiles it, lower-cased.
TEST(FilterPage, TheExpressionMustCompileAsTypedAndLowerCased) {
    const struct {
        const char* words;
        int regularExpression;
        int use;
        const char* shown;  // the engine's box, or "" for none
    } cases[] = {
        {"^\\[req\\]", 1, 1, ""},
        {"[Z-a]", 1, 1, "Regular expression:invalid [] range\n"},  // compiles as typed, not as "[z-a]"
        {"(mp3", 1, 1, "Regular expression:unmatched ()\n"},
        {"(mp3", 1, 0, "Regular expression:unmatched ()\n"},       // checked with the filter off too
        {"(mp3, [Z-a]", 0, 1, ""},                                  // plain words: anything goes
        {"[a-Z]", 1, 1, "Regular expression:invalid [] range\n"},  // as typed: told once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        MessageCapture messages;
        const auto refusal = Filter(c.words, c.regularExpression, c.use).Check();
        EXPECT_EQ(refusal.has_value(), *c.shown != 0);
        if (refusal) {
            EXPECT_EQ(refusal->page, kFiltersPage);
            EXPECT_EQ(refusal->message, "");  // the engine's report has told the user
            EXPECT_EQ(messages.texts(), std::vector<std::string>{c.shown});
        } else {
            EXPECT_EQ(messages.count(), 0u);
        }
    }
    // What the page accepts, the scan compiles.
    EXPECT_TRUE(CompileFilterExpression("^\\[REQ\\]"));
}

TEST(FilterPage, WordsOnOneLineOnly) {
    for (const std::string& words : {std::string("mp3\navi"), std::string("mp3\r"), std::string("mp3\0avi", 7)}) {
        MessageCapture messages;
        const auto refusal = Filter(words, 0).Check();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->page, kFiltersPage);
        EXPECT_EQ(refusal->message, "The filter words must be a single line of text, without line breaks.");
    }
}

TEST(UserInfoPage, TheNameOnOneLine) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {{"", true},
                 {"Jane Doe <jane@example.org>", true},
                 {"Jane\r\nBcc: everyone@example.org", false},
                 {"Jane\n", false},
                 {"Jane\r", false},
                 {std::string("Jane\0", 5), false}};
    for (const auto& c : cases) {
        OptionValues values;
        values.m_UserInfoName = "before";
        UserInfoPageModel page;
        page.Load(values);
        EXPECT_EQ(page.name, "before");
        page.name = c.name;
        const auto refusal = page.Check();
        EXPECT_EQ(!refusal, c.accepted);
        if (refusal) {
            EXPECT_EQ(refusal->page, kUserInfoPage);
            EXPECT_EQ(refusal->message, "The name must be a single line of text, without line breaks.");
        } else {
            page.Store(values);
            EXPECT_EQ(values.m_UserInfoName, c.name);
        }
    }
}
