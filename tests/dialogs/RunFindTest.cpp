/*
 * Tests RunFind, which searches the rows an article list shows against a FindRequest and returns
 * the list rows to select, the row the next press starts from, whether anything matched and the
 * ids of rows to delete. The fixture builds groups through the GroupRows helpers, and ShownGroup
 * puts a hidden row that matches every search between each two shown rows, so any hit on a hidden
 * row would show up in the results. RunFind only collects ids: the tests call DeleteByIds
 * themselves, as the window does, before checking which subjects are still listed. Texts the
 * search reports land in the fixture's `messages`, which is cleared before each case that checks
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/FindRequest.h"
#include "dialogs/RunFind.h"
#include "store/GroupRowsFixture.h"
#include "store/Log.h"
#include "store/SqlTransaction.h"
#include "support/GroupRows.h"

namespace {

// One listed row: ShownGroup stores the subject as the attachment's filename and the poster as its
// email, the two fields every search looks in.
struct ShownRowText {
    std::string subject;
    std::string poster;
};

// The rows of the group the article list shows, in list order.
const std::vector<ShownRowText> kRows = {
    {"Holiday photos part one", "anna@example.org"},       // 0
    {"holiday VIDEO", "Bert <bert@example.org>"},          // 1
    {"The movie trailer", "carl@example.org"},             // 2
    {"photos", "dora@example.org"},                        // 3
    {"misc stuff", "Holiday Maker <hm@example.org>"},      // 4
    {"last row Trailer", "eve@example.org"},               // 5
};

// Builds a search for `text`, by default Find Next going down; every other flag keeps the
// FindRequest default until one of the wrappers below sets it.
FindRequest Request(const std::string& text, FindAction action = FindAction::FindNext, bool down = true) {
    FindRequest request;
    request.text = text;
    request.action = action;
    request.down = down;
    return request;
}
// Each wrapper takes the request by value and returns the changed copy, so they nest, as in
// WholeWord(Regex(Request(...))).
FindRequest WholeWord(FindRequest request) {
    request.wholeWord = true;
    return request;
}
FindRequest MatchCase(FindRequest request) {
    request.matchCase = true;
    return request;
}
FindRequest Regex(FindRequest request) {
    request.regex = true;
    return request;
}

// Fixture over GroupRows, whose helpers make groups and rows and whose `messages` and `dir` the
// tests read.
class RunFindTest : public GroupRows {
protected:
    // A newsgroup listing `rows` in their order, with a hidden row (a collapsed family's file
    // that matches every search of these tests) between each two, which the list does not show.
    std::shared_ptr<Group> ShownGroup(const std::vector<ShownRowText>& rows) {
        // The counter gives every call a newsgroup name of its own, so each OnePress case starts
        // on an empty group.
        auto group = Newsgroup("alt.binaries.find" + std::to_string(++groups));
        for (size_t i = 0; i < rows.size(); ++i) {
            // Shown rows get order 2*i and hidden rows 2*i+1, so each hidden row sorts right after
            // its shown row; for i = 2 the orders are 4 and 5.
            Attachment shown = Make("row" + std::to_string(i), STATE_COMPLETE, static_cast<int32_t>(2 * i));
            shown.filename = rows[i].subject;
            shown.email = rows[i].poster;
            Insert(*group, shown);
            Attachment hidden = Make("hidden" + std::to_string(i), STATE_COMPLETE, static_cast<int32_t>(2 * i + 1), 0);
            // This text holds every word the cases search for, so a search that reached a hidden
            // row would match it.
            hidden.filename = "hidden holiday photos trailer video stuff";
            hidden.email = hidden.filename;
            Insert(*group, hidden);
        }
        return group;
    }
    // The subjects the group lists now.
    static std::vector<std::string> ListedSubjects(Group& group) {
        std::vector<std::string> subjects;
        for (const Attachment& a : ListedRows(group)) subjects.push_back(a.filename);
        return subjects;
    }
    // Runs the search and, as the window does, deletes what it collected.
    FindResult Find(Group& group, const FindRequest& request, int64_t start, bool selected) {
        FindResult result = RunFind(group, request, start, selected);
        if (!result.deleteIds.empty()) {
            // A delete is expected only when ids were collected, and a return of 1 is what the
            // test takes as done.
            EXPECT_EQ(group.DeleteByIds(result.deleteIds), 1);
        }
        return result;
    }

    // Counts the groups made so far, for their names.
    int groups = 0;
};

}  // namespace

// One press of Find Next on the six rows above, each case on a fresh group.
TEST_F(RunFindTest, OnePress) {
    // One press: `selected` and `nextStart` are list rows, `remaining` indexes kRows, and
    // `messages` are the texts the press must report, in order.
    struct Case {
        const char* name;
        FindRequest request;
        int64_t start;
        bool startSelected;
        std::vector<int64_t> selected;
        std::vector<int64_t> remaining;  // the rows of kRows still listed afterwards
        int64_t nextStart;
        bool matched;
        std::vector<std::string> messages;
    };
    const std::vector<int64_t> all = {0, 1, 2, 3, 4, 5};
    const std::vector<std::string> none;
    const std::vector<std::string> notFound = {"Not found!"};
    // In "next down over the selected start row" the selected row 2 is skipped and the search goes
    // on to row 5, whose "Trailer" matches in any case. From a selected row 5 nothing is left
    // below, so the press says "Not found!" and the next start is row 0; going up from a selected
    // row 2 it wraps to row 5 instead. Whole word matches "photos" inside row 0 but not a word
    // that begins or ends the text. A failing expression reports the compiler's text; Find Next
    // then starts one past the selected row.
    const Case cases[] = {
        {"next down", Request("trailer"), 0, false, {2}, all, 2, true, none},
        {"next down over the selected start row", Request("trailer"), 2, true, {5}, all, 5, true, none},
        {"a selected start row is not found again", Request("trailer"), 5, true, {}, all, 0, false, notFound},
        {"next up", Request("trailer", FindAction::FindNext, false), 5, true, {2}, all, 2, true, none},
        {"up past the first row wraps to the last", Request("trailer", FindAction::FindNext, false), 2, true, {}, all,
         5, false, notFound},
        {"an unselected start row is searched", Request("trailer"), 2, false, {2}, all, 2, true, none},
        {"the poster is searched", Request("BERT"), 0, false, {1}, all, 1, true, none},
        {"match case", MatchCase(Request("Trailer")), 0, false, {5}, all, 5, true, none},
        {"match case, lower case", MatchCase(Request("trailer")), 3, false, {}, all, 0, false, notFound},
        {"whole word inside the subject", WholeWord(Request("photos", FindAction::SelectAll)), 0, false, {0}, all, 0,
         true, none},
        {"whole word at the start does not match", WholeWord(Request("holiday", FindAction::SelectAll)), 0, false, {},
         all, 0, false, notFound},
        {"whole word at the end does not match", WholeWord(Request("trailer", FindAction::SelectAll)), 0, false, {},
         all, 0, false, notFound},
        {"a regular expression ignores whole word", WholeWord(Regex(Request("^photos$", FindAction::SelectAll))), 0,
         false, {3}, all, 0, true, none},
        {"a regular expression, subject or poster", Regex(Request("vid.o|^holiday m|TRAILER$", FindAction::SelectAll)),
         0, false, {1, 2, 4, 5}, all, 0, true, none},
        {"a regular expression with match case", MatchCase(Regex(Request("[A-Z]railer", FindAction::SelectAll))), 0,
         false, {5}, all, 0, true, none},
        {"select all, subject or poster, any case", Request("HOLIDAY", FindAction::SelectAll), 4, true, {0, 1, 4}, all,
         0, true, none},
        {"select all going up still searches down from the first row",
         Request("photos", FindAction::SelectAll, false), 3, true, {0, 3}, all, 0, true, none},
        {"remove all in any case", Request("holiday", FindAction::RemoveAll), 0, false, {}, {2, 3, 5}, 0, true, none},
        {"remove all with match case", MatchCase(Request("Holiday", FindAction::RemoveAll)), 0, false, {},
         {1, 2, 3, 5}, 0, true, none},
        {"keep all", Request("photos", FindAction::KeepAll), 0, false, {}, {0, 3}, 0, true, none},
        {"keep all with no match empties the group", Request("nowhere", FindAction::KeepAll), 0, false, {}, {}, 0,
         false, notFound},
        {"start row -1 going down starts at the first row", Request("photos"), -1, false, {0}, all, 0, true, none},
        {"start row -1 going up starts at the last row", Request("photos", FindAction::FindNext, false), -1, false, {3},
         all, 3, true, none},
        {"a start row past the end going down starts at the first row", Request("photos"), 40, true, {0}, all, 0, true,
         none},
        {"a start row past the end going up starts at the last row", Request("photos", FindAction::FindNext, false), 6,
         false, {3}, all, 3, true, none},
        {"an expression that does not compile ends the search", Regex(Request("(photos")), 2, true, {}, all, 3, false,
         {"Regular expression:unmatched ()\n"}},
        {"so does one for remove all", Regex(Request("photos*+", FindAction::RemoveAll)), 2, true, {}, all, 0, false,
         {"Regular expression:nested *?+\n"}},
    };
    // A fresh group and a cleared message record per case keep each press from seeing what an
    // earlier one did.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = ShownGroup(kRows);
        messages.clear();
        const FindResult result = Find(*group, c.request, c.start, c.startSelected);
        EXPECT_EQ(result.selectRows, c.selected);
        EXPECT_EQ(result.nextStartRow, c.nextStart);
        EXPECT_EQ(result.matched, c.matched);
        EXPECT_EQ(messages.texts(), c.messages);
        std::vector<std::string> remaining;
        // The expected rows become subjects, since ListedSubjects reports subjects in list order.
        for (int64_t row : c.remaining) remaining.push_back(kRows[static_cast<size_t>(row)].subject);
        EXPECT_EQ(ListedSubjects(*group), remaining);
    }
}

// The last row matches: the first press selects it, the next says "Not found!", the one after
// starts again at the top and finds it again.
TEST_F(RunFindTest, LastRowMatchThenNotFoundThenWrap) {
    auto group = ShownGroup(kRows);
    const FindRequest request = Request("last row");
    FindResult first = RunFind(*group, request, 0, false);
    EXPECT_EQ(first.selectRows, std::vector<int64_t>{5});
    EXPECT_EQ(messages.count(), 0u);

    // The second press starts on row 5 as selected, so it searches only below it and finds
    // nothing.
    FindResult second = RunFind(*group, request, first.nextStartRow, true);
    EXPECT_TRUE(second.selectRows.empty());
    EXPECT_FALSE(second.matched);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Not found!"});
    EXPECT_EQ(second.nextStartRow, 0);

    // Every row was deselected by the search before, so the start row is not selected.
    FindResult third = RunFind(*group, request, second.nextStartRow, false);
    // The third press finds row 5 again and reports nothing new: the message count is still the
    // one "Not found!".
    EXPECT_EQ(third.selectRows, std::vector<int64_t>{5});
    EXPECT_EQ(messages.count(), 1u);
}

// With no rows, both directions say "Not found!" and leave the next start at the top.
TEST_F(RunFindTest, EmptyListSaysNotFoundAndStartsAtTheTop) {
    auto group = ShownGroup({});
    for (const bool down : {true, false}) {
        messages.clear();
        const FindResult result = RunFind(*group, Request("x", FindAction::FindNext, down), -1, false);
        EXPECT_EQ(result.nextStartRow, 0);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Not found!"});
    }
}

// The list's filter and settings decide the rows and their numbers: with a filter only the
// filtered rows are searched, numbered as the list shows them.
TEST_F(RunFindTest, SearchesTheRowsTheListShows) {
    auto group = ShownGroup(kRows);
    // The filter renumbers the list: rows 0, 1, 2, 3, 5 become list rows 0 to 4, so "trailer" in
    // rows 2 and 5 comes back as list rows 2 and 4.
    group->SetFilter("o");  // every subject with an "o": rows 0, 1, 2, 3, 5
    EXPECT_EQ(RunFind(*group, Request("trailer", FindAction::SelectAll), 0, false).selectRows,
              (std::vector<int64_t>{2, 4}));
    group->SetFilter("");
    UseMultiGroups = 0;  // the hidden rows are listed now, after each shown row
    // Now shown row i is list row 2*i and its hidden row 2*i+1: "trailer" hits shown rows 2 and 5
    // at list rows 4 and 10, plus every hidden row 1, 3, 5, 7, 9, 11.
    EXPECT_EQ(RunFind(*group, Request("trailer", FindAction::SelectAll), 0, false).selectRows,
              (std::vector<int64_t>{1, 3, 4, 5, 7, 9, 10, 11}));
}

// Keep logs every row it collects, by its list row.
TEST_F(RunFindTest, KeepLogsTheRowsItRemoves) {
    auto group = ShownGroup(kRows);
    UseLog = 1;
    // Keep with "photos" leaves rows 0 and 3, so rows 1, 2, 4 and 5 are logged when RunFind
    // collects them, with no delete run at all.
    RunFind(*group, Request("photos", FindAction::KeepAll), 0, false);
    // The log is closed before its file is read, so the read sees everything written.
    CloseLog();
    const std::string log = ReadFile(dir.dataDir() + "log.txt");
    for (const char* row : {"Removeat: 1\n", "Removeat: 2\n", "Removeat: 4\n", "Removeat: 5\n"})
        EXPECT_NE(log.find(row), std::string::npos) << row;
    EXPECT_EQ(log.find("Removeat: 0\n"), std::string::npos);
    EXPECT_EQ(log.find("Removeat: 3\n"), std::string::npos);
}

// Remove and Keep leave the queue rows a download slot has in hand.
TEST_F(RunFindTest, QueueRowsInHandStay) {
    struct Case {
        const char* name;
        FindRequest request;
        std::vector<std::string> remaining;
    };
    const Case cases[] = {
        {"remove", Request("file", FindAction::RemoveAll), {"file being downloaded", "file finished", "other"}},
        {"keep", Request("other", FindAction::KeepAll), {"file being downloaded", "file finished", "other"}},
        {"keep with no match", Request("nowhere", FindAction::KeepAll), {"file being downloaded", "file finished"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same queue name is reserved anew and reset in every case, and ResetDatabase must
        // report 1.
        auto queue = Reserved("queue");
        ASSERT_EQ(queue->ResetDatabase(), 1);
        // Only "file waiting" and "other" are queued; the other two are being downloaded or
        // finished, the states a download slot holds.
        const std::pair<const char*, int32_t> rows[] = {
            {"file waiting", STATE_QUEUED},
            {"file being downloaded", STATE_DOWNLOADING},
            {"file finished", STATE_DOWNLOADED},
            {"other", STATE_QUEUED},
        };
        int32_t order = 0;
        for (const auto& [subject, state] : rows) {
            Attachment a = Make(subject, state, ++order);
            Insert(*queue, a);
        }
        // Remove "file" matches three rows but takes only the queued one; Keep "other" and Keep
        // with no match take the queued rows that do not match.
        const FindResult result = RunFind(*queue, c.request, 0, false);
        EXPECT_EQ(queue->DeleteByIds(result.deleteIds), 1);
        EXPECT_EQ(ListedSubjects(*queue), c.remaining);
        // The open groups are cleared so the next case reserves its queue from scratch.
        OpenGroups().Clear();
    }
}

// Lists longer than one page: matches on several pages are found in both directions, and a
// remove takes every match of every page.
TEST_F(RunFindTest, ListsLongerThanAPage) {
    auto group = Newsgroup("alt.binaries.long");
    constexpr int kCount = 10'000;
    // Matches sit on both sides of 4096 and 8192 and at both ends, so a search that lost its place
    // between pages would miss or repeat one.
    const std::vector<int64_t> matches = {0, 4095, 4096, 8191, 8192, 9999};
    {
        // One transaction holds all 10,000 inserts.
        SqlTransaction transaction(*group->Database());
        size_t next = 0;
        for (int i = 0; i < kCount; ++i) {
            Attachment a = Make("row" + std::to_string(i), STATE_COMPLETE, i);
            // `next` walks `matches` as `i` climbs, so `matches` must be sorted and free of
            // duplicates.
            const bool match = next < matches.size() && matches[next] == i;
            if (match) ++next;
            a.filename = (match ? "needle " : "hay ") + std::to_string(i);
            Insert(*group, a);
        }
    }
    EXPECT_EQ(RunFind(*group, Request("needle", FindAction::SelectAll), 0, false).selectRows, matches);

    std::vector<int64_t> down, up;
    // One press more than there are matches: the last says "Not found!".
    for (int64_t start = 0, press = 0; press <= static_cast<int64_t>(matches.size()); ++press) {
        FindResult result = RunFind(*group, Request("needle"), start, !down.empty());
        if (!result.matched) break;
        down.push_back(result.selectRows.at(0));
        start = result.nextStartRow;
    }
    EXPECT_EQ(down, matches);
    // Going up starts from row -1, the last row, and each hit goes to the front so `up` ends in
    // ascending order.
    for (int64_t start = -1, press = 0; press <= static_cast<int64_t>(matches.size()); ++press) {
        FindResult result = RunFind(*group, Request("needle", FindAction::FindNext, false), start, !up.empty());
        if (!result.matched) break;
        up.insert(up.begin(), result.selectRows.at(0));
        start = result.nextStartRow;
    }
    EXPECT_EQ(up, matches);

    const FindResult removed = RunFind(*group, Request("needle", FindAction::RemoveAll), 0, false);
    EXPECT_EQ(removed.deleteIds.size(), matches.size());
    EXPECT_EQ(group->DeleteByIds(removed.deleteIds), 1);
    // Exactly the six matching rows are gone, and a new search finds none.
    EXPECT_EQ(group->Count(), kCount - static_cast<int64_t>(matches.size()));
    EXPECT_FALSE(RunFind(*group, Request("needle", FindAction::SelectAll), 0, false).matched);
}

// FindActionAt falls back to Find Next for indexes past the list and below zero.
TEST(FindRequest, ActionsAndWholeWord) {
    EXPECT_STREQ(kFindActionTexts[2], "Remove all matching items.");
    EXPECT_EQ(FindActionAt(3), FindAction::KeepAll);
    EXPECT_EQ(FindActionAt(4), FindAction::FindNext);
    EXPECT_EQ(FindActionAt(-1), FindAction::FindNext);
    EXPECT_TRUE(FindRequest::WholeWordEnabled(false));
    EXPECT_FALSE(FindRequest::WholeWordEnabled(true));
}
