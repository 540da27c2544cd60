// The window's side of Find/Filter without a display: the last search's settings are kept for the
// next dialog, and a search runs on a thread of its own, one at a time, handing back its result
// after Remove has deleted the matches (a queue row being downloaded stays). Other work does not
// wait for a search, and Stop ends one.
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "CommandFixture.h"
#include "support/SampleNzb.h"
#include "window/FindCommand.h"

namespace {
using namespace std::chrono_literals;

class FindCommandThreads : public CommandTest {
protected:
    static Attachment QueueRow(const std::string& id, int32_t state) {
        Attachment a;
        a.Id = a.filename = id;
        a.state = state;
        return a;
    }
    // A newsgroup of `count` rows whose subjects all hold "holiday".
    std::shared_ptr<Group> HolidayGroup(int count) {
        auto group = Subscribed("alt.binaries.holiday");
        for (int i = 0; i < count; ++i) Insert(*group, Make("holiday-" + std::to_string(i) + ".jpg", STATE_COMPLETE, i));
        return group;
    }
    // An NZB file of one file with two segments.
    std::string NzbFile() {
        NzbWriter nzb;
        nzb.AddFile("show.mkv (1/2)", "alt.binaries.x");
        nzb.AddSegment(1000, 1, "<a@x>");
        nzb.AddSegment(1000, 2, "<b@x>");
        const std::string path = dir.root() + "/show.nzb";
        EXPECT_TRUE(WriteFile(path, nzb.Text()));
        return path;
    }
    // Searches `group` for every row holding "holiday"; the result goes to `delivered`.
    bool SelectHolidays(const std::shared_ptr<Group>& group, std::promise<FindResult>& delivered) {
        FindRequest request;
        request.text = "holiday";
        request.action = FindAction::SelectAll;
        return find.Search(group, request, 0, false, [&delivered](const FindResult& result) { delivered.set_value(result); });
    }
    FindCommand find{FindContext::Of(core)};
};
}  // namespace

TEST_F(FindCommandThreads, RemembersTheSearchAndRunsItAsBackgroundWork) {
    for (const auto& [id, state] : {std::pair{"holiday-1.jpg", STATE_QUEUED}, std::pair{"Holiday-2.jpg", STATE_DOWNLOADING},
                                    std::pair{"other.bin", STATE_QUEUED}}) {
        Attachment row = QueueRow(id, state);
        ASSERT_EQ(core.m_queue->AddAttachment(&row), 1);
    }
    FindRequest request;
    request.text = "HOLIDAY";
    request.regex = true;
    request.action = FindAction::RemoveAll;

    // The deletion waits in the background work until the test has seen the search running.
    std::promise<void> looked;
    std::shared_future<void> lookedOnce = looked.get_future().share();
    ASSERT_TRUE(core.m_background.Post(nullptr, [lookedOnce] { lookedOnce.wait(); }));
    std::promise<std::pair<FindResult, std::thread::id>> delivered;
    ASSERT_TRUE(find.Search(core.m_queue, request, 5, false, [&delivered](const FindResult& result) {
        delivered.set_value({result, std::this_thread::get_id()});
    }));
    EXPECT_TRUE(find.Searching());
    EXPECT_FALSE(find.Search(core.m_queue, request, 0, false, nullptr));
    EXPECT_EQ(find.m_findText, "HOLIDAY");
    EXPECT_EQ(find.m_findAction, static_cast<int>(FindAction::RemoveAll));
    EXPECT_EQ(find.m_findRegex, 1);
    looked.set_value();

    const auto [result, thread] = delivered.get_future().get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(result.deleteIds.size(), 2u);
    EXPECT_EQ(result.nextStartRow, 0);
    WaitForWork();
    EXPECT_EQ(ListedIds(*core.m_queue), (std::vector<std::string>{"Holiday-2.jpg", "other.bin"}));

    EXPECT_TRUE(find.Searching());  // until the window has applied the result
    find.Applied();
    EXPECT_FALSE(find.Searching());
}

TEST_F(FindCommandThreads, WithoutAShownGroupNothingHappens) {
    FindRequest request;
    request.text = "anything";
    EXPECT_FALSE(find.Search(nullptr, request, 0, false, nullptr));
    EXPECT_FALSE(find.Searching());
    EXPECT_EQ(find.m_findText, "");
}

// While a search waits for the group's database (here the test holds its lock, as a scan storing a
// batch does), an NZB file handed over is imported into the queue: the search holds up no other
// work. Once the database is free the search runs to its end.
TEST_F(FindCommandThreads, OtherWorkGoesOnWhileASearchRuns) {
    auto group = HolidayGroup(20);
    const std::string nzb = NzbFile();
    std::promise<FindResult> delivered;
    {
        std::unique_lock held(group->Database()->lock);
        ASSERT_TRUE(SelectHolidays(group, delivered));
        ASSERT_TRUE(core.m_background.Post(core.m_queue, [this, nzb] { core.ImportNZB(nzb); }));
        EXPECT_TRUE(core.m_background.WaitIdle(std::chrono::seconds(10)));
        EXPECT_EQ(ListedIds(*core.m_queue), std::vector<std::string>{"<a@x>"});
        EXPECT_TRUE(find.Searching());
        EXPECT_TRUE(core.WorkIsRunning());
    }
    auto result = delivered.get_future();
    ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(result.get().selectRows.size(), 20u);
}

// Stop ends a running search at its next row: its result comes back stopped, with nothing to
// select although every row matches.
TEST_F(FindCommandThreads, StopEndsARunningSearch) {
    auto group = HolidayGroup(20);
    std::promise<FindResult> delivered;
    {
        std::unique_lock held(group->Database()->lock);
        ASSERT_TRUE(SelectHolidays(group, delivered));
        find.Stop();
    }
    auto future = delivered.get_future();
    ASSERT_EQ(future.wait_for(30s), std::future_status::ready);
    const FindResult result = future.get();
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.selectRows.empty());
    EXPECT_FALSE(result.matched);
    EXPECT_TRUE(core.m_search.WaitIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(find.Searching());  // until the window has applied the result
}
