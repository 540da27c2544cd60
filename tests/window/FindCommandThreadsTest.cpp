// The window's side of Find/Filter without a display: the last search's settings are kept for the
// next dialog, and a search runs as background work, one at a time, handing back its result after
// Remove has deleted the matches (a queue row being downloaded stays).
#include <future>
#include <thread>

#include "CommandFixture.h"
#include "window/FindCommand.h"

namespace {
class FindCommandThreads : public CommandTest {
protected:
    static Attachment QueueRow(const std::string& id, int32_t state) {
        Attachment a;
        a.Id = a.filename = id;
        a.state = state;
        return a;
    }
    FindCommand find{core};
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

    // The worker waits until the test has seen the search running.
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
