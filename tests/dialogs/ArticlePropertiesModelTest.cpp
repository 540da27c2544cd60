/*
 * Checks the article properties model, which turns an attachment's parts into table rows, and
 * ScaleRect, which scales a child rectangle with its client area. Each row gives part number,
 * message-id, bytes, lines and article number as text, and cells outside the table give empty
 * text. PartToRead returns a copy of the attachment carrying one part's message-id, leaving the
 * shown attachment as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogs/ArticlePropertiesModel.h"
#include "dialogs/ScaleRect.h"

namespace {
Attachment TwoParts() {
    Attachment attachment;
    attachment.Id = "<first@x>";
    attachment.newsgroup = "alt.binaries.test";
    attachment.dir = "/home/u/Downloads/test";
    // Values beyond the 32-bit range show that sizes and article numbers come out in full.
    attachment.partsArray = {
        MessageVars{"<first@x>", "<first@x>", 3000000000LL, 5000, 6000000000LL, 1},
        MessageVars{"<second@x>", "<first@x>", 3000000001LL, 10, 1234, 2},
    };
    return attachment;
}

TEST(ArticlePropertiesModel, RowsShowEachPartsFiveTexts) {
    ArticlePropertiesModel model;
    model.SetAttachment(TwoParts());
    ASSERT_EQ(model.RowCount(), 2u);
    const char* first[] = {"1", "<first@x>", "6000000000", "5000", "3000000000"};
    const char* second[] = {"2", "<second@x>", "1234", "10", "3000000001"};
    for (size_t column = 0; column < 5; ++column) {
        EXPECT_EQ(model.CellText(0, column), first[column]);
        EXPECT_EQ(model.CellText(1, column), second[column]);
    }
    // A row or column out of range gives empty text rather than failing.
    EXPECT_EQ(model.CellText(2, 0), "");
    EXPECT_EQ(model.CellText(0, 5), "");
    EXPECT_EQ(model.Directory(), "/home/u/Downloads/test");

    const char* headings[] = {"Part", "Id", "Bytes", "Lines", "Article Nr"};
    const int widths[] = {50, 300, 70, 70, 70};
    for (size_t column = 0; column < 5; ++column) {
        EXPECT_STREQ(ArticlePropertiesModel::kColumns[column].heading, headings[column]);
        EXPECT_EQ(ArticlePropertiesModel::kColumns[column].width, widths[column]);
    }
}

TEST(ArticlePropertiesModel, ReadingAPartTakesItsMessageId) {
    ArticlePropertiesModel model;
    model.SetAttachment(TwoParts());
    const auto part = model.PartToRead(1);
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->Id, "<second@x>");
    EXPECT_EQ(part->newsgroup, "alt.binaries.test");
    EXPECT_EQ(model.attachment().Id, "<first@x>");  // the shown attachment is not changed
    // A negative or past-the-end row gives no part.
    EXPECT_FALSE(model.PartToRead(-1).has_value());
    EXPECT_FALSE(model.PartToRead(2).has_value());

    ArticlePropertiesModel empty;
    Attachment none;
    none.dir = "/d";
    // An attachment without parts gives no rows but still reports its folder.
    empty.SetAttachment(none);
    EXPECT_EQ(empty.RowCount(), 0u);
    EXPECT_EQ(empty.Directory(), "/d");
}

TEST(ScaleRect, ChildrenScaleWithTheClientArea) {
    const ChildRect first{10, 20, 100, 30};
    // Twice as wide: left and width double, heights stay.
    EXPECT_EQ(ScaleRect(first, 200, 100, 400, 100), (ChildRect{20, 20, 200, 30}));
    // Truncation towards zero of each edge: 3 * 1.5 = 4.5 -> 4, (3 + 7) * 1.5 = 15 -> width 11.
    EXPECT_EQ(ScaleRect(ChildRect{3, 3, 7, 7}, 100, 100, 150, 150), (ChildRect{4, 4, 11, 11}));
    // Back to the first size (restored after minimising): the first rectangle again.
    EXPECT_EQ(ScaleRect(first, 200, 100, 200, 100), first);
    // A first client size of 0 gives nothing to scale by.
    EXPECT_FALSE(ScaleRect(first, 0, 100, 400, 100).has_value());
    // A zero height in the first size gives nothing to scale by either.
    EXPECT_FALSE(ScaleRect(first, 200, 0, 400, 100).has_value());
}
}  // namespace
