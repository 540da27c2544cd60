/*
 * Tests the parsers that turn a server's replies during a scan into values. ParsePartNumbers cuts
 * a part marker such as (2/7) from a subject, and ParseOverviewDate converts the date field to
 * local time. ParseOverviewLine splits one overview line into an OverviewLine record and applies
 * an optional HeaderFilter. ParseGroupReply, XoverStart and ProgressSteps decide from a GROUP
 * reply where a scan begins and how many progress steps it has. ArticlesInRange and RetentionLimit
 * are checked at the ends of int64_t, and the date parser also runs from two threads.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "scan/GroupReply.h"
#include "scan/HeaderFilter.h"
#include "scan/OverviewDate.h"
#include "scan/OverviewLine.h"
#include "scan/PartNumbers.h"
#include "scan/Retention.h"

namespace {
// Builds the expected time through mktime from local fields. The month is 0-based as tm_mon is, so
// 11 is December, and tm_isdst -1 lets mktime choose daylight saving itself. mktime normalises
// out-of-range fields, which the rollover cases rely on.
int64_t Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts));
}

// Runs ParsePartNumbers alone on a record that holds just the subject, which it rewrites in place.
OverviewLine Split(const std::string& subject) {
    OverviewLine record;
    record.subject = subject;
    ParsePartNumbers(record);
    return record;
}
}  // namespace

TEST(PartNumbers, Table) {
    struct Case {
        std::string subject;
        int part, total;
        std::string cut;
    };
    // The marker is the last (a/b) or [a/b], and it needs a character before its bracket that is
    // not itself a bracket. Blanks may come before each number but not before the slash, and the
    // closing bracket may be missing. The subject is cut just before the bracket. Without a
    // marker, part and total stay 1 and the subject is untouched. A number beyond int32 reads as
    // its largest value.
    const Case cases[] = {
        {"Holiday pictures (2/7)", 2, 7, "Holiday pictures "},
        {"Holiday pictures [01/12] - pic.jpg (1/3)", 1, 3, "Holiday pictures [01/12] - pic.jpg "},  // last wins
        {"Holiday pictures (1/3) - pic.jpg [01/12]", 1, 12, "Holiday pictures (1/3) - pic.jpg "},
        {"a(1/5)", 1, 5, "a"},
        {"(1/5) at the start", 1, 1, "(1/5) at the start"},  // no character before the bracket
        {"x ( 3/ 7)", 3, 7, "x "},                           // blanks before each number
        {"x (3 /7)", 1, 1, "x (3 /7)"},                      // none before the slash
        {"name (1/3", 1, 3, "name "},                        // unclosed
        {"name (1/3) (letters)", 1, 3, "name "},
        {"only (letters) here", 1, 1, "only (letters) here"},
        {"no marker at all", 1, 1, "no marker at all"},
        {"x((1/2)", 1, 1, "x((1/2)"},                        // a bracket right before the bracket
        {"x [+4/-9]", 4, -9, "x "},                          // signs as %d reads them
        {"x (99999999999/2)", std::numeric_limits<int32_t>::max(), 2, "x "},
        {"", 1, 1, ""},
    };
    for (const auto& c : cases) {
        const OverviewLine record = Split(c.subject);
        EXPECT_EQ(record.part, c.part) << c.subject;
        EXPECT_EQ(record.total, c.total) << c.subject;
        EXPECT_EQ(record.subject, c.cut) << c.subject;
    }
}

TEST(PartNumbers, OnlyTheFirst8191CharactersAreSearched) {
    // Here the marker's bracket is at index 8001, well inside the searched part.
    const std::string inside = std::string(8000, 'a') + " (2/4)" + std::string(300, 'b');
    EXPECT_EQ(Split(inside).total, 4);
    // After 8190 a's the bracket lands at index 8191, just past the first 8191 characters, so the
    // total stays 1.
    const std::string beyond = std::string(8190, 'a') + " (2/4)";
    EXPECT_EQ(Split(beyond).total, 1);
}

TEST(PartNumbers, UnfinishedMarkersEverywhere) {
    std::string subject = "x";
    // 3000 unfinished "(1" markers come before the real one. The marker is still found and the
    // subject is cut exactly before its bracket, and the same subject without the marker is left
    // whole.
    for (int i = 0; i < 3000; ++i) subject += "(1";
    const std::string marked = subject + "(2/9)";
    const OverviewLine record = Split(marked);
    EXPECT_EQ(record.total, 9);
    EXPECT_EQ(record.subject, subject);
    EXPECT_EQ(Split(subject).subject, subject);
}

TEST(OverviewDate, Table) {
    struct Case {
        std::string field;
        int64_t expected;
    };
    // The weekday is optional and the zone is ignored: each time is read as local. A two-digit
    // year 99 means 1999 and 25 means 2025. The month name is matched with its case, so "dec" is
    // unknown and becomes month index 12, which mktime rolls into January of the next year. Fewer
    // than six values, or a month name that is too long, give 0.
    const Case cases[] = {
        {"Sun, 07 Dec 2025 14:03:22 +0000", Local(2025, 11, 7, 14, 3, 22)},
        {"07 Dec 2025 14:03:22 GMT", Local(2025, 11, 7, 14, 3, 22)},
        {"Sun, 07 dec 2025 14:03:22 +0000", Local(2026, 0, 7, 14, 3, 22)},  // unknown month: the 13th
        {"Fri, 31 Dec 99 23:59:59 -0500", Local(1999, 11, 31, 23, 59, 59)},
        {"Mon, 1 Jan 25 00:00:00", Local(2025, 0, 1, 0, 0, 0)},
        {"1 Jan 1970 00:00:00", Local(1970, 0, 1, 0, 0, 0)},
        {"Mon, 1 Jan 2025 10:61:75", Local(2025, 0, 1, 10, 61, 75)},  // rolls over
        {"", 0},
        {"garbage", 0},
        {"Sun, 07 Dec 2025 14:03", 0},  // five values only
        {"Sun, 07 " + std::string(300, 'D') + " 2025 14:03:22", 0},  // month name too long
    };
    for (const auto& c : cases) EXPECT_EQ(ParseOverviewDate(c.field), c.expected) << c.field;
}

TEST(OverviewDate, HoursAcrossTheDayAgreeWithMktime) {
    // The per-thread hour cache must give what the full conversion gives.
    for (int hour = 0; hour < 24; ++hour)
        for (int minute : {0, 17, 59}) {
            char field[64];
            // The +0000 zone is ignored, so each hour and minute must equal what mktime gives for
            // that local time under the zone's own daylight-saving rules for the day.
            std::snprintf(field, sizeof field, "Sun, 30 Mar 2025 %02d:%02d:05 +0000", hour, minute);
            EXPECT_EQ(ParseOverviewDate(field), Local(2025, 2, 30, hour, minute, 5)) << field;
        }
}

// Scan threads convert dates at the same time; each date of a new hour goes through the C
// library's local-time conversion.
TEST(OverviewDateThreads, TwoThreadsConvertAtOnceAndAgree) {
    std::vector<std::string> fields;
    std::vector<int64_t> expected;
    // 28 days of 24 hours give 672 dates, each in a different hour.
    for (int day = 1; day <= 28; ++day)
        for (int hour = 0; hour < 24; ++hour) {
            char field[64];
            std::snprintf(field, sizeof field, "%02d Oct 2025 %02d:30:00", day, hour);
            fields.push_back(field);
            expected.push_back(Local(2025, 9, day, hour, 30, 0));
        }
    std::vector<int64_t> wrong(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < fields.size(); ++i) {
                // The second thread walks the list backwards, so the two threads convert different
                // hours at the same moment.
                const size_t at = t == 0 ? i : fields.size() - 1 - i;
                // Each thread counts its wrong results in its own slot.
                if (ParseOverviewDate(fields[at]) != expected[at]) ++wrong[t];
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, (std::vector<int64_t>{0, 0}));
}

TEST(OverviewLineParse, Fields) {
    struct Case {
        std::string line;
        int64_t number;
        std::string subject, poster, messageId;
        int64_t bytes;
        int32_t lines, part, total;
    };
    // The eight tab-separated fields are number, subject, poster, date, message id, references,
    // bytes and lines, and a field after them such as Xref is ignored. The subject loses its part
    // marker. Numbers beyond 32 bits are kept, empty bytes and lines fields read as 0, and a
    // trailing CR or CR LF is stripped.
    const Case cases[] = {
        {"123\tpic.jpg (2/3)\tfred <f@x>\t07 Dec 2025 14:03:22\t<a@b>\t<ref@x>\t4567\t89\r", 123, "pic.jpg ",
         "fred <f@x>", "<a@b>", 4567, 89, 2, 3},
        {"5000000000\ts\tp\t\t<m>\t\t9000000000\t12\tXref: a:1\r", 5000000000, "s", "p", "<m>", 9000000000, 12, 1,
         1},
        {"8\ts\tp\t\t<m>\t\t\t", 8, "s", "p", "<m>", 0, 0, 1, 1},  // empty fields, but all eight there
        {"9\ts\tp\t\t<m>\t\t10\t20\r\n", 9, "s", "p", "<m>", 10, 20, 1, 1},  // the line end is stripped
    };
    for (const auto& c : cases) {
        OverviewLine record;
        ASSERT_TRUE(ParseOverviewLine(c.line, record, nullptr)) << c.line;
        EXPECT_EQ(record.articleNumber, c.number) << c.line;
        EXPECT_EQ(record.subject, c.subject) << c.line;
        EXPECT_EQ(record.poster, c.poster) << c.line;
        EXPECT_EQ(record.messageId, c.messageId) << c.line;
        EXPECT_EQ(record.bytes, c.bytes) << c.line;
        EXPECT_EQ(record.lines, c.lines) << c.line;
        EXPECT_EQ(record.part, c.part) << c.line;
        EXPECT_EQ(record.total, c.total) << c.line;
    }
}

// Lines that must not become rows: too few fields, or an id that BODY cannot fetch. An empty id
// would send a bare BODY (the server's current article, saved as the file); a CR left in the id
// would make it unsendable. Their article number still counts for the resume point.
TEST(OverviewLineParse, LinesThatCannotBeStoredAreSkipped) {
    // Empty references, 100 bytes and 2 lines are appended after the id, so each of these lines
    // has all eight fields and only its id decides the outcome.
    const std::string rest = "\t\t100\t2";
    const struct {
        const char* what;
        std::string line;
        int64_t number;
    } cases[] = {
        {"three fields", "9\tsubject\tposter", 9},
        {"the number alone", "7", 7},
        {"seven fields", "10\ts\tp\td\t<m@x>\t\t100", 10},
        {"an empty id", "11\ts\tp\td\t" + rest, 11},
        {"an id without brackets", "12\ts\tp\td\tm@x" + rest, 12},
        {"an id without its closing bracket", "13\ts\tp\td\t<m@x" + rest, 13},
        {"brackets around nothing", "14\ts\tp\td\t<>" + rest, 14},
        {"a blank in the id", "15\ts\tp\td\t<m x@y>" + rest, 15},
        {"a CR in the id", "16\ts\tp\td\t<m\r@y>" + rest, 16},
        {"the id last, its CR stripped but too few fields", "17\ts\tp\td\t<m@x>\r", 17},
        {"an empty line", "", 0},
    };
    // Even when a line is refused, the number read from its first field is left in the record; an
    // empty line gives 0.
    for (const auto& c : cases) {
        OverviewLine record;
        EXPECT_FALSE(ParseOverviewLine(c.line, record, nullptr)) << c.what;
        EXPECT_EQ(record.articleNumber, c.number) << c.what;
    }
}

TEST(OverviewLineParse, DroppedLineStillGivesItsNumber) {
    HeaderFilter filter;
    // Word mode with include, keeping only lines that contain mp3.
    ASSERT_TRUE(filter.Prepare(1, "mp3", 0, 0));
    OverviewLine record;
    // The avi line fails the filter, so the call returns false, yet its number 42 is still set.
    EXPECT_FALSE(ParseOverviewLine("42\tsome.avi (1/2)\tposter\t07 Dec 2025 14:03:22\t<m>\t\t1\t1", record, &filter));
    EXPECT_EQ(record.articleNumber, 42);
    EXPECT_TRUE(ParseOverviewLine("43\tsong.MP3 (1/2)\tposter\t\t<m>\t\t1\t1", record, &filter));
    EXPECT_EQ(record.articleNumber, 43);
    // A kept line's subject has its part marker cut.
    EXPECT_EQ(record.subject, "song.MP3 ");
}

TEST(GroupReplyTest, StartNumbers) {
    struct Case {
        const char* name;
        std::string reply;
        int64_t resume, maxHeaders, start, steps;
    };
    // The reply gives count, first and last after the code. With a limit, the start is the last
    // number less the limit (250000 - 100000 = 150000) unless the stored number is higher. With
    // MaxHeaders 0, the start is the stored number or, on a first scan, the first. A stored number
    // above last falls back to first. The expected steps count hundreds of articles: 1000 for the
    // 100000 from 150000, and 2400 where the reply's count is 240000.
    const Case cases[] = {
        {"first scan, limited", "211 240000 1000 250000 g", 0, 100000, 150000, 1000},
        {"rescan resumes at the stored highest", "211 240000 1000 250000 g", 200000, 100000, 200000, 500},
        {"rescan, limit higher than stored", "211 240000 1000 250000 g", 120000, 100000, 150000, 1000},
        {"MaxHeaders 0: stored highest", "211 240000 1000 250000 g", 120000, 0, 120000, 1300},
        {"MaxHeaders 0: first", "211 240000 1000 250000 g", 0, 0, 1000, 2400},
        {"stored number above last: none", "211 500 1 500 g", 9000, 100000, 1, 4},
        {"stored number at last", "211 500 1 500 g", 500, 100000, 500, 0},
        {"empty group", "211 0 1 0 g", 0, 100000, 1, 0},
        {"numbers past 32 bits", "211 300 5000000000 5000000299 g", 0, 100, 5000000199, 1},
        {"refused", "411 no such group", 0, 100000, 0, 0},
    };
    for (const auto& c : cases) {
        const GroupReply reply = ParseGroupReply(c.reply);
        const int64_t start = XoverStart(c.resume, reply, c.maxHeaders);
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(ProgressSteps(reply, start), c.steps) << c.name;
    }
    // A refused reply still yields its numeric code, and an empty reply yields 0.
    EXPECT_EQ(ParseGroupReply("411 no such group").code, 411);
    EXPECT_EQ(ParseGroupReply("").code, 0);
}

TEST(GroupReplyTest, ArticlesInRangeSaturate) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // The count is last - first + 1: 10 to 59 is 50 and a single number is 1. A first above last
    // gives 0. A span wider than int64_t, as from 0 or the minimum up to the maximum, stops at the
    // maximum instead of overflowing.
    EXPECT_EQ(ArticlesInRange(10, 59), 50);
    EXPECT_EQ(ArticlesInRange(7, 7), 1);
    EXPECT_EQ(ArticlesInRange(8, 7), 0);
    EXPECT_EQ(ArticlesInRange(1, kMax), kMax);
    EXPECT_EQ(ArticlesInRange(0, kMax), kMax);
    EXPECT_EQ(ArticlesInRange(kMin, kMax), kMax);
}

TEST(RetentionLimitTest, Table) {
    const int64_t now = 1765000000;
    // The limit is now less the days in seconds (14 days are 1209600 seconds) less one more
    // second. The product is taken in int64_t, and a day count too large for it gives the minimum
    // of int64_t.
    EXPECT_EQ(RetentionLimit(now, 14), now - 14 * 86400 - 1);
    EXPECT_EQ(RetentionLimit(now, 30000), now - int64_t{30000} * 86400 - 1);  // past 32 bits: no wrap
    EXPECT_LT(RetentionLimit(now, 30000), 0);
    EXPECT_LT(RetentionLimit(now, 999999999), 0);
    EXPECT_EQ(RetentionLimit(now, std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::min());
}
