/*
 * Checks the texts the list windows show: sizes scaled to KB, MB or GB with two decimals, dates in
 * the C library's fixed layout and local zone, and the cells of article and group rows by column.
 * Each date check pins TZ through an InTimeZone guard, so results do not hang on the machine's own
 * zone.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "store/Group.h"
#include "support/EnvOverride.h"
#include "window/ListTexts.h"

namespace {
// Dates in a known time zone; the zone the tests started with afterwards.
class InTimeZone {
public:
    // The override sets TZ first, then tzset makes the C library reread it, since local-time
    // conversion uses the zone it last loaded.
    explicit InTimeZone(const char* zone) : tz("TZ", std::string(zone)) { tzset(); }
    ~InTimeZone() { tzset(); }

private:
    EnvOverride tz;
};
}  // namespace

TEST(ListTexts, SizesInKilobytesMegabytesAndGigabytes) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // A size stays in a unit up to 1024 of it: 1048576 bytes is exactly 1024 KB and still shows as
    // KB, one byte more gives 1.00 MB. 1023 bytes rounds up to 1.00 KB, and GB is the largest
    // unit, so 3 << 40 bytes shows as 3072.00 GB.
    const Case cases[] = {
        {0, "0.00 KB"},
        {1023, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},
        {5 * 1048576 + 524288, "5.50 MB"},
        {1073741824, "1024.00 MB"},
        {1073741825, "1.00 GB"},
        {int64_t{3} << 40, "3072.00 GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(ListTexts, DatesLikeTheCLibraryInAnyLocale) {
    InTimeZone utc("UTC");
    EXPECT_EQ(DateText(0), "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(DateText(1071674882), "Wed Dec 17 15:28:02 2003");
    EXPECT_EQ(DateText(4102444800), "Fri Jan  1 00:00:00 2100");  // past 2038
    {
        // CET-1 is a POSIX zone string whose sign is inverted, meaning one hour east of UTC, so
        // the epoch shows as 01:00.
        InTimeZone plusOne("CET-1");
        EXPECT_EQ(DateText(0), "Thu Jan  1 01:00:00 1970");  // local time
    }
    // A time no broken-down date can hold gives an empty text rather than a wrong date.
    EXPECT_EQ(DateText(INT64_MAX), "");  // no year can hold it
}

TEST(ListTexts, ArticleCells) {
    InTimeZone utc("UTC");
    Attachment row;
    row.filename = "holiday \"pics.jpg\" (1/3)";
    row.email = "Ren\xe9 <rene@example.org>";  // Latin-1
    row.bytes = 2048;
    row.lines = 31;
    row.parts = 3;
    row.date = 86400;
    // The e-mail cell turns the Latin-1 byte E9 into its UTF-8 pair C3 A9, while quotes and
    // brackets in the filename pass through unchanged.
    const std::vector<std::string> expected = {"holiday \"pics.jpg\" (1/3)", "Ren\xc3\xa9 <rene@example.org>", "2.00 KB",
                                               "31", "3", "Fri Jan  2 00:00:00 1970"};
    for (int column = 0; column < kArticleColumns; ++column)
        EXPECT_EQ(ArticleCellText(row, column), expected[column]) << column;
    // A column past the six expected cells gives an empty text.
    EXPECT_EQ(ArticleCellText(row, 6), "");
}

TEST(ListTexts, GroupCells) {
    InTimeZone utc("UTC");
    Group group;
    group.SetName("alt.binaries.test");
    group.SetDownloadDir("/home/me/news");
    EXPECT_EQ(GroupCellText(group, 0), "alt.binaries.test");
    EXPECT_EQ(GroupCellText(group, 1), "/home/me/news");
    // A group with no scan time shows Never...; once lastscanned is 60 seconds past the epoch, the
    // date appears in the same DateText layout.
    EXPECT_EQ(GroupCellText(group, 2), "Never...");
    group.lastscanned = 60;
    EXPECT_EQ(GroupCellText(group, 2), "Thu Jan  1 00:01:00 1970");
}
