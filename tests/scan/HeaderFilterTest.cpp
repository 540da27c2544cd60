/*
 * Tests the filter applied to overview lines during a scan. Prepare turns either the settings or
 * four values (use flag, word list, include flag, expression flag) into a ready filter, and Passes
 * tells whether a subject and poster pair is kept. In word mode the list is lower-cased and split
 * at commas, and a line hits when any word occurs in either field. In expression mode the pattern
 * is compiled lower-cased. A bad expression's report reaches the messages caught by
 * MessageCapture, and the last test shares prepared filters between threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "scan/HeaderFilter.h"
#include "store/Log.h"
#include "store/OptionValues.h"
#include "store/ProcessSettings.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

namespace {

// Values for the include argument: 0 keeps lines that hit, while any other value, as the case with
// 7 shows, drops them.
constexpr int kInclude = 0;
constexpr int kExclude = 1;

// Prepares a word-mode filter that is switched on, failing the calling test if Prepare refuses the
// words.
HeaderFilter Words(const std::string& words, int include = kInclude) {
    HeaderFilter filter;
    EXPECT_TRUE(filter.Prepare(1, words, include, 0));
    return filter;
}

class HeaderFilterTest : public ::testing::Test {
protected:
    // RegErrorHook is global; clearing it here keeps a hook left by one test from reporting into a
    // later one.
    void TearDown() override { RegErrorHook = nullptr; }
    MessageCapture messages;
};

}  // namespace

TEST_F(HeaderFilterTest, WordSplitting) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    // Pieces are trimmed of blanks, tabs and CRs at their ends only, so an inner blank or tab
    // stays. A run of commas gives no word, while a piece of blanks gives an empty word. Bytes
    // above 127 are not lower-cased, and a 300-byte word is kept whole.
    const Case cases[] = {
        {"xvid, DivX ,  mp3", {"xvid", "divx", "mp3"}},
        {",,mp3,,", {"mp3"}},
        {"mp3, ,avi", {"mp3", "", "avi"}},
        {"", {}},
        {",,,", {}},
        {" a b \t\r ,x\ty", {"a b", "x\ty"}},
        {"caf\xe9 , \xe9t\xe9\t", {"caf\xe9", "\xe9t\xe9"}},
        {std::string(300, 'a') + ",tail", {std::string(300, 'a'), "tail"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Words(c.text).Words(), c.words) << c.text;
}

TEST_F(HeaderFilterTest, IncludeAndExcludeByWords) {
    struct Case {
        std::string words;
        int include;
        std::string subject;
        std::string poster;
        bool passes;
    };
    // An empty word hits every line, so with it include keeps and exclude drops everything; an
    // empty list hits nothing, giving the reverse. Only ASCII letters fold: \xe9 matches itself
    // but not E.
    const Case cases[] = {
        {"xvid, DivX ,  mp3", kInclude, "Some Song.MP3 (1/3)", "someone@example.com", true},
        {"xvid, DivX ,  mp3", kInclude, "holiday.jpg", "someone@example.com", false},
        {"xvid, DivX ,  mp3", kExclude, "Some Song.MP3 (1/3)", "someone@example.com", false},
        {"xvid, DivX ,  mp3", kExclude, "holiday.jpg", "someone@example.com", true},
        {"spammer", kInclude, "holiday.jpg", "Big SPAMMER <s@example.com>", true},  // a hit in the poster only
        {"spammer", kExclude, "holiday.jpg", "Big SPAMMER <s@example.com>", false},
        {"mp3, ,avi", kInclude, "anything", "anyone", true},  // the blank piece is an empty word
        {"mp3, ,avi", kExclude, "anything", "anyone", false},
        {"", kInclude, "anything", "anyone", false},
        {"", kExclude, "anything", "anyone", true},
        {"mp3", 7, "a.mp3", "x", false},  // any value but 0 excludes
        {"caf\xe9", kInclude, "CAF\xe9 au lait", "x", true},
        {"caf\xe9", kInclude, "CAFE au lait", "x", false},
        {std::string(300, 'x') + ",needle", kInclude, "a NEEDLE here", "x", true},
    };
    for (const auto& c : cases) {
        const HeaderFilter filter = Words(c.words, c.include);
        EXPECT_EQ(filter.Passes(c.subject, c.poster), c.passes)
            << c.words.substr(0, 40) << " / " << c.include << " / " << c.subject << " / " << c.poster;
    }
}

TEST_F(HeaderFilterTest, OffKeepsEveryLine) {
    HeaderFilter filter;
    // With use 0, Prepare succeeds even on the bad expression "(", and the filter passes every
    // line, empty ones too.
    EXPECT_TRUE(filter.Prepare(0, "(", kInclude, 1));
    EXPECT_FALSE(filter.IsOn());
    EXPECT_TRUE(filter.Passes("", ""));
    EXPECT_EQ(messages.count(), 0u) << "an expression is compiled only while the filter is on";
}

TEST_F(HeaderFilterTest, ExpressionIsCompiledLowerCased) {
    HeaderFilter filter;
    // Both an upper-case and a lower-case subject match the lower-cased pattern, and a hit in the
    // poster alone is enough.
    ASSERT_TRUE(filter.Prepare(1, "^\\[REQ", kInclude, 1));
    EXPECT_TRUE(filter.Passes("[REQ] some file", "x"));
    EXPECT_TRUE(filter.Passes("[req] some file", "x"));
    EXPECT_FALSE(filter.Passes("some [REQ] file", "x"));
    EXPECT_TRUE(filter.Passes("some file", "[Req] bot"));

    // Preparing again replaces the previous expression. The range [A-C] became [a-c], so "bX" is
    // dropped in exclude mode.
    ASSERT_TRUE(filter.Prepare(1, "[A-C]x", kExclude, 1));
    EXPECT_FALSE(filter.Passes("bX", "x")) << "the range became a-c";
    EXPECT_TRUE(filter.Passes("dx", "x"));
}

TEST_F(HeaderFilterTest, BadExpressionIsReportedOnceAndKeepsNothing) {
    HeaderFilter filter;
    // The failed Prepare reports the error once and leaves a filter that passes nothing, even in
    // exclude mode. Later Passes calls add no further reports.
    EXPECT_FALSE(filter.Prepare(1, "(", kExclude, 1));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Regular expression:unmatched ()\n"});
    EXPECT_FALSE(filter.Passes("anything", "anyone"));
    EXPECT_FALSE(filter.Passes("", ""));
    EXPECT_EQ(messages.count(), 1u);

    // The same words are plain words when the expression mode is off.
    EXPECT_TRUE(filter.Prepare(1, "(", kInclude, 0));
    EXPECT_TRUE(filter.Passes("a (b", ""));
}

TEST_F(HeaderFilterTest, PreparationIsLogged) {
    TempDataDir dir;
    // UseLog switches logging on globally, and CloseLog ends it before the file is read.
    UseLog = 1;
    Words("One, two");
    HeaderFilter filter;
    filter.Prepare(1, "a**", kInclude, 1);
    UseLog = 0;
    CloseLog();
    const std::string log = ReadFile(dir.dataDir() + "log.txt");
    // Word mode logs the text, each lower-cased word between dashes and a closing line. Expression
    // mode logs the text and, for "a**", the compile error.
    for (const char* line : {" - Filter: One, two\n", " - filter: -one-\n", " - filter: -two-\n",
                             " - Filter tokenised!\n", " - Filter: a**\n", " - nested *?+"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

TEST_F(HeaderFilterTest, PreparesFromTheSettings) {
    OptionValues options;
    options.m_FilterUse = 1;
    options.m_FilterWords = "x264";
    // m_FilterUse, m_FilterWords, m_FilterInclude and m_UseRegExpFilter stand for the four values
    // of the other Prepare.
    options.m_FilterInclude = kExclude;
    HeaderFilter filter;
    ASSERT_TRUE(filter.Prepare(options));
    EXPECT_FALSE(filter.Passes("Movie.X264.mkv", "p"));
    options.m_UseRegExpFilter = 1;
    // In exclude mode the $ drops only a subject that ends in x264 or x265, so the one ending in
    // .mkv passes.
    options.m_FilterWords = "x26[45]$";
    ASSERT_TRUE(filter.Prepare(options));
    EXPECT_FALSE(filter.Passes("Movie.X265", "p"));
    EXPECT_TRUE(filter.Passes("Movie.X265.mkv", "p"));
}

TEST(HeaderFilterThreads, OnePreparedFilterServesManyThreads) {
    std::vector<std::pair<std::string, std::string>> lines;
    // Lines whose i divides by 3 get an MP3 subject and the others a RAR one; those whose i
    // divides by 5 get the spam poster. Both filters therefore meet lines they keep and lines they
    // drop.
    for (int i = 0; i < 400; ++i)
        lines.emplace_back("Post " + std::to_string(i) + (i % 3 ? " part.RAR" : " song.MP3") + " (1/2)",
                           i % 5 ? "someone@example.com" : "Spam Bot <bot@example.com>");
    HeaderFilter words, expression;
    ASSERT_TRUE(words.Prepare(1, "mp3, spam bot", kInclude, 0));
    ASSERT_TRUE(expression.Prepare(1, "(rar|spam) ", kExclude, 1));
    // The expected answers come from one thread first, so the threaded runs are checked against
    // the filters' own single-threaded results.
    std::vector<bool> expectedWords, expectedExpression;
    for (const auto& [subject, poster] : lines) {
        expectedWords.push_back(words.Passes(subject, poster));
        expectedExpression.push_back(expression.Passes(subject, poster));
    }
    // Makes sure the data is not trivial: the word filter keeps at least one line and the
    // expression filter drops at least one.
    ASSERT_NE(std::count(expectedWords.begin(), expectedWords.end(), true), 0);
    ASSERT_NE(std::count(expectedExpression.begin(), expectedExpression.end(), false), 0);

    std::vector<int> differences(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (size_t i = 0; i < lines.size(); ++i) {
                    // Each thread starts 50 lines further on, so the threads test different lines
                    // at once; the modulo wraps the index back into range.
                    const auto& [subject, poster] = lines[(i + t * 50) % lines.size()];
                    const size_t at = (i + t * 50) % lines.size();
                    // Each thread counts only into its own slot, so the counters are not shared.
                    differences[t] += words.Passes(subject, poster) != expectedWords[at];
                    differences[t] += expression.Passes(subject, poster) != expectedExpression[at];
                }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(differences, std::vector<int>(8, 0));
}
