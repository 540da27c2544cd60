/*
 * Tests the regular expression engine. RegCompile turns a pattern into a compiled program, or
 * returns null and reports the error text through the global RegErrorHook. RegExecute searches a
 * text for the leftmost match and fills RegGroups with start and end offsets for group 0 and each
 * of up to nine groups, -1 where a group is unset. The fixture points the hook at RecordError,
 * which gathers reports in a global vector, and puts it back to null after each test. Further
 * tests cover the shortcuts kept with a compiled program, the size limits, time and heap use on
 * long texts, and use from many threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scan/RegExp.h"
#include "support/MessageCapture.h"

namespace {

// Filled by RecordError and cleared in SetUp, so each test sees only its own reports; being
// global, it is shared by every test in this file.
std::vector<std::string> reported;
void RecordError(const char* message) { reported.emplace_back(message); }

class RegExp : public ::testing::Test {
protected:
    void SetUp() override {
        reported.clear();
        RegErrorHook = RecordError;
    }
    void TearDown() override { RegErrorHook = nullptr; }
};

using Span = std::pair<std::ptrdiff_t, std::ptrdiff_t>;
// The offsets RegGroups holds for a group that took no part in the match.
constexpr Span kUnset{-1, -1};

struct MatchCase {
    std::string pattern;
    std::string text;
    bool match;
    std::vector<Span> groups;  // from group 0 on; the groups after these must be unset
};

// The pattern compiles, and matches the text (or not) with the groups given.
void ExpectMatch(const MatchCase& c) {
    // A pattern that fails to compile ends the case at once, so the groups are never read from a
    // null program.
    const auto regex = RegCompile(c.pattern.c_str());
    ASSERT_NE(regex, nullptr);
    RegGroups groups;
    EXPECT_EQ(RegExecute(regex.get(), c.text.c_str(), &groups), c.match ? 1 : 0);
    // Every slot RegGroups offers is checked, so any group the case does not list must be unset.
    for (size_t i = 0; i < groups.start.size(); ++i) {
        const Span expected = i < c.groups.size() ? c.groups[i] : kUnset;
        EXPECT_EQ(Span(groups.start[i], groups.end[i]), expected) << "group " << i;
    }
}

}  // namespace

TEST_F(RegExp, MatchesAndGroups) {
    // A ] right after [ or [^ is a literal, as is a - at the end of a class. \n is a plain n, not
    // a newline. ^ and $ anchor only at the pattern's ends and match nothing elsewhere. A repeated
    // group keeps its last pass, so (a)* on aaa gives 2 to 3. Alternatives are tried left to
    // right, so (a|ab)(c|bcd) takes a and then bcd. A group in a branch not taken stays unset.
    const MatchCase cases[] = {
        {"", "", true, {{0, 0}}},
        {"", "abc", true, {{0, 0}}},
        {"a|", "xyz", true, {{0, 0}}},
        {"a|", "", true, {{0, 0}}},
        {"^$", "", true, {{0, 0}}},
        {"^$", "a", false, {}},
        {"[]a]", "]", true, {{0, 1}}},
        {"[]a]", "xa", true, {{1, 2}}},
        {"[]a]", "b[", false, {}},
        {"[^]a]", "]ab", true, {{2, 3}}},
        {"[a-]", "x-", true, {{1, 2}}},
        {"[a-a]", "a", true, {{0, 1}}},
        {"[a-a]", "b", false, {}},
        {"[a-c]+", "xbcad", true, {{1, 4}}},
        {"[^a-c]+", "abcxyzab", true, {{3, 6}}},
        {"[\xe0-\xef]", "caf\xe9", true, {{3, 4}}},
        {"abc+", "xabccc", true, {{1, 6}}},
        {"abc+", "abab", false, {}},
        {"ab?c", "xac", true, {{1, 3}}},
        {"\\n", "n", true, {{0, 1}}},
        {"\\n", "\n", false, {}},
        {"a\\.b", "axb a.b", true, {{4, 7}}},
        {"a.", "a", false, {}},
        {"^ab", "cab", false, {}},
        {"a^b", "ab", false, {}},
        {"a$b", "ab", false, {}},
        {"b$", "abb", true, {{2, 3}}},
        {"b+", "aabbb", true, {{2, 5}}},
        {"a*ab", "aaab", true, {{0, 4}}},
        {".*x.*y", "axbyxc", true, {{0, 4}}},
        {".*x.*y", "yyxx", false, {}},
        {"((a)(b(c)))", "xabc", true, {{1, 4}, {1, 4}, {1, 2}, {2, 4}, {3, 4}}},
        {"(a*)b", "aab", true, {{0, 3}, {0, 2}}},
        {"(a)*", "aaa", true, {{0, 3}, {2, 3}}},
        {"(ab)+c", "ababc", true, {{0, 5}, {2, 4}}},
        {"(a|ab)(c|bcd)(d*)", "abcd", true, {{0, 4}, {0, 1}, {1, 4}, {4, 4}}},
        {"(a)|b", "b", true, {{0, 1}, kUnset}},
        {"(ab)?c", "c", true, {{0, 1}, kUnset}},
        {"(a|b)*c", "abbac", true, {{0, 5}, {3, 4}}},
        {"x(a|b)*", "xy", true, {{0, 1}, kUnset}},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi", true,
         {{0, 9}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern \"" + c.pattern + "\" text \"" + c.text + "\"");
        ExpectMatch(c);
    }
    EXPECT_TRUE(reported.empty());
}

TEST_F(RegExp, EveryPatternErrorHasItsText) {
    // Ten groups are too many. An operand of * or + that may match empty, a quantifier on a
    // quantified item, and a quantifier with nothing before it are each refused with their own
    // text, as are a reversed range, an open class and a trailing backslash.
    const std::pair<std::string, std::string> cases[] = {
        {"((((((((((a))))))))))", "too many ()"},
        {"(a", "unmatched ()"},
        {"a)", "unmatched ()"},
        {"(a|b))", "unmatched ()"},
        {"(a*)+", "*+ operand could be empty"},
        {"(a|)*", "*+ operand could be empty"},
        {"^*", "*+ operand could be empty"},
        {"$+", "*+ operand could be empty"},
        {"a**", "nested *?+"},
        {"(ab)?+", "nested *?+"},
        {"[z-a]", "invalid [] range"},
        {"[abc", "unmatched []"},
        {"[", "unmatched []"},
        {"*a", "?+* follows nothing"},
        {"a|?b", "?+* follows nothing"},
        {"(+a)", "?+* follows nothing"},
        {"a\\", "trailing \\"},
        {std::string(32756, 'a'), "regexp too big"},
    };
    for (const auto& [pattern, message] : cases) {
        reported.clear();
        // Each failure gives null and exactly one report.
        EXPECT_EQ(RegCompile(pattern.c_str()), nullptr) << pattern.substr(0, 40);
        EXPECT_EQ(reported, std::vector<std::string>{message}) << pattern.substr(0, 40);
    }
    reported.clear();
    // A null pattern, and a null program or text given to RegExecute, are reported too, each with
    // its own text.
    EXPECT_EQ(RegCompile(nullptr), nullptr);
    EXPECT_EQ(reported, std::vector<std::string>{"NULL argument"});

    reported.clear();
    const auto regex = RegCompile("a");
    EXPECT_EQ(RegExecute(nullptr, "a"), 0);
    EXPECT_EQ(RegExecute(regex.get(), nullptr), 0);
    EXPECT_EQ(reported, (std::vector<std::string>{"NULL parameter", "NULL parameter"}));
}

TEST_F(RegExp, LimitsThatStillCompile) {
    // Nine groups, a group that may be empty made optional, and the largest program allowed:
    // the magic byte, branch, literal node with its zero byte and end node take 11 bytes.
    for (const std::string& pattern : {std::string("(((((((((a)))))))))"), std::string("(a*)?"), std::string(32755, 'a')})
        EXPECT_NE(RegCompile(pattern.c_str()), nullptr) << pattern.substr(0, 40);
    // None of these limits produces a report.
    EXPECT_TRUE(reported.empty());
}

TEST_F(RegExp, WithoutHookFailuresAreSilent) {
    // With no hook, failures give the same results but write nothing, neither to RecordError nor
    // to the messages MessageCapture catches.
    RegErrorHook = nullptr;
    MessageCapture messages;
    EXPECT_EQ(RegCompile("("), nullptr);
    EXPECT_EQ(RegExecute(nullptr, "text"), 0);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(reported.empty());
}

TEST_F(RegExp, ShortcutsOfTheCompiledForm) {
    struct Case {
        const char* pattern;
        char firstByte;
        bool anchored;
        const char* must;
    };
    // FirstByte is the literal every match must begin with, or 0 when the pattern starts with an
    // anchor, a choice or something optional. Anchored marks a leading ^. MustString is the
    // longest literal run every match must contain. In this table it is empty for abc, ^abc, a|b
    // and a*.
    const Case cases[] = {
        {"abc", 'a', false, ""},
        {"^abc", 0, true, ""},
        {"a|b", 0, false, ""},
        {"x*abc*de", 0, false, "de"},  // "ab" and "de" are as long: the later one
        {"x?abcd*e", 0, false, "abc"},
        {"(a*b)cde", 0, false, "cde"},
        {"a*", 0, false, ""},
    };
    for (const auto& c : cases) {
        const auto regex = RegCompile(c.pattern);
        ASSERT_NE(regex, nullptr) << c.pattern;
        EXPECT_EQ(regex->FirstByte(), static_cast<uint8_t>(c.firstByte)) << c.pattern;
        EXPECT_EQ(regex->Anchored(), c.anchored) << c.pattern;
        EXPECT_EQ(regex->MustString(), c.must) << c.pattern;
    }
}

TEST_F(RegExp, BytesAMatchCanBeginWith) {
    struct Case {
        const char* pattern;
        std::string starts;  // empty: any position may begin a match
        std::string never;   // bytes no match begins with
    };
    // Where every match must begin with a byte from a known set, KnowsStartBytes is true and
    // MayStartWith answers for each byte. An optional item adds the bytes of what may follow it,
    // so a?b*(c|d+)?e may start with any byte from a to e. A pattern that can begin with any byte,
    // match empty or start at an anchor has no such set.
    const Case cases[] = {
        {"[0-9]+/[0-9]+", "0123456789", "/a "},
        {"720p.*x264|1080p.*h264", "71", "0x8"},
        {"a?b*(c|d+)?e", "abcde", "f"},
        {"[^a-y]z", "z{ ", "am"},
        {"(x)|.", "", ""},      // "." begins with any byte
        {"a*", "", ""},         // may be empty
        {"b|^a", "", ""},       // "^" begins nowhere but at the start
        {"(a|b)?$", "", ""},    // "$" begins at the end
    };
    for (const auto& c : cases) {
        const auto regex = RegCompile(c.pattern);
        ASSERT_NE(regex, nullptr) << c.pattern;
        EXPECT_EQ(regex->KnowsStartBytes(), !c.starts.empty()) << c.pattern;
        if (!regex->KnowsStartBytes()) continue;
        for (const unsigned char byte : c.starts) EXPECT_TRUE(regex->MayStartWith(byte)) << c.pattern << " " << byte;
        for (const unsigned char byte : c.never) EXPECT_FALSE(regex->MayStartWith(byte)) << c.pattern << " " << byte;
        // Byte 0 is never in the set, not even for the negated class [^a-y].
        EXPECT_FALSE(regex->MayStartWith(0)) << c.pattern;
    }
}

TEST_F(RegExp, LongLoopsNeedNoDeepStack) {
    // A match that walks a loop 200000 times: the backtracking state lives on the heap.
    std::string text;
    // 200000 passes of ab, then c: group 0 covers all 400001 bytes, and group 1 keeps the last
    // pass, 399998 to 400000.
    for (int i = 0; i < 200000; ++i) text += "ab";
    text += "c";
    const auto regex = RegCompile("(ab)*c");
    ASSERT_NE(regex, nullptr);
    RegGroups groups;
    ASSERT_EQ(RegExecute(regex.get(), text.c_str(), &groups), 1);
    EXPECT_EQ(Span(groups.start[0], groups.end[0]), Span(0, 400001));
    EXPECT_EQ(Span(groups.start[1], groups.end[1]), Span(399998, 400000));
}

TEST_F(RegExp, AmbiguousLoopsFailWithoutExponentialWork) {
    // The run of a's splits into singles and pairs in exponentially many ways, none followed by
    // "c"; a loop position that failed once is not tried again, so the match is found at once.
    const std::string text = std::string(5000, 'a') + "bc";
    // The only match is the lone c at 5001, reached with no pass through the loop, so group 1 is
    // unset.
    const auto regex = RegCompile("(a|aa)*c");
    ASSERT_NE(regex, nullptr);
    RegGroups groups;
    EXPECT_EQ(RegExecute(regex.get(), text.c_str(), &groups), 1);
    EXPECT_EQ(Span(groups.start[0], groups.end[0]), Span(5001, 5002));
    EXPECT_EQ(Span(groups.start[1], groups.end[1]), kUnset);
}

TEST_F(RegExp, NestedLoopsOverALongTextTakeMomentsNotMinutes) {
    // Each loop can end anywhere in a 20,000-byte subject; matched by trying the rest of the
    // pattern again from every end, each of these takes seconds to minutes, so the whole table
    // is bound loosely, as a hang. The groups show the same match is found as by plain
    // backtracking.
    std::string subject;
    while (subject.size() < 20000) subject += "[01/42] - \"some.show.s01e05.720p.part03.rar\" yenc (1/50) ";
    // The subject is cut at exactly 20000 bytes; n is its length, used in the expected spans.
    subject.resize(20000);
    const auto n = static_cast<std::ptrdiff_t>(subject.size());
    // The first four find no =, so every way to split the subject among the loops is ruled out. In
    // the next, the first greedy group takes all it can and the later ones are empty at its end.
    // With = first, the match is at 0 with empty groups. In the last, the loop's group keeps its
    // final pass: s01 at n+1 to n+4, after the blank at n.
    const MatchCase cases[] = {
        {"(.*)(.*)(.*)[=]", subject, false, {}},
        {"(.*)(.*)(.*)(.*)(.*)(.*)(.*)(.*)(.*)[=]", subject, false, {}},
        {"([^=]*)([^=]*)([^=]*)[=]", subject, false, {}},
        {"( |  |[a-z]|[a-z][a-z])*[=]", subject, false, {}},
        {"(.*)(.*)(.*)[=]", subject + "=", true, {{0, n + 1}, {0, n}, {n, n}, {n, n}}},
        {"([^=]*)([^=]*)[=]", "=" + subject + "=", true, {{0, 1}, {0, 0}, {0, 0}}},
        {"([a-z]+[0-9]*|[^a-z])*[=]", subject + " s01=", true, {{0, n + 5}, {n + 1, n + 4}}},
    };
    const auto started = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern \"" + c.pattern + "\"");
        ExpectMatch(c);
    }
    // Ten seconds is far above what the table should take and only catches a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(reported.empty());
}

TEST_F(RegExp, ErrorReportLogsAndShowsTheMessage) {
    MessageCapture messages;
    // RegexpError puts "Regular expression:" before the text and a newline after it, and the
    // message reaches MessageCapture.
    RegErrorHook = RegexpError;
    EXPECT_EQ(RegCompile("(x"), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Regular expression:unmatched ()\n"});
}

TEST(RegExpThreads, CompileAndMatchFromManyThreads) {
    MessageCapture messages;
    // One compiled program is shared by all eight threads, while each thread also compiles
    // patterns of its own.
    const auto shared = RegCompile("s([0-9]+)e([0-9]+)");
    ASSERT_NE(shared, nullptr);
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Each thread sets the global hook, always to RegexpError, while the other threads
                // match and compile.
                RegErrorHook = RegexpError;
                const std::string text = "show.s" + std::to_string(t) + "e" + std::to_string(i) + ".mkv";
                RegGroups groups;
                // The s digits start at offset 6, just after "show.s", and the second group ends
                // where .mkv begins, four bytes before the end.
                if (RegExecute(shared.get(), text.c_str(), &groups) != 1 || groups.start[1] != 6 ||
                    groups.end[2] != static_cast<std::ptrdiff_t>(text.size() - 4))
                    ++failures[t];
                const std::string number = std::to_string(i);
                // x<i>+y with ax<i>y: the + repeats only the last digit of i, and a single pass
                // matches.
                const auto own = RegCompile(("x" + number + "+y").c_str());
                if (!own || RegExecute(own.get(), ("ax" + number + "y").c_str()) != 1) ++failures[t];
            }
            // Each thread ends with one compilation that fails, so eight reports are expected in
            // all.
            RegCompile("(");
        });
    for (auto& thread : threads) thread.join();
    // The hook is put back only after every thread has joined, so no thread can still be setting
    // it.
    RegErrorHook = nullptr;
    EXPECT_EQ(failures, std::vector<int>(8, 0));
    EXPECT_EQ(messages.count(), 8u) << "one report per failed compilation";
}
