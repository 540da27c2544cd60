// The rows of one group used by several threads at once: scan threads storing while the window
// lists, download threads taking the queue's first row while rows arrive and move.
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "GroupRowsFixture.h"

namespace {
class GroupRowsThreads : public GroupRows {
protected:
    // What the window thread does while workers run: count, read ahead, draw rows.
    static void ListUntil(Group& group, const std::atomic<bool>& done) {
        while (!done) {
            if (group.countStale) group.Count();
            group.Prefetch(0, 20);
            for (int64_t row = 0; row < 20; ++row) {
                Attachment a;
                group.GetAt(row, &a);
            }
            std::this_thread::yield();
        }
    }
};

// Four servers deliver the same articles in different orders: every file ends complete with
// each part counted once, and the kept count matches a fresh one.
TEST_F(GroupRowsThreads, ScanThreadsStoreTheSameArticlesWhileTheListReads) {
    auto group = Newsgroup();
    struct Article {
        std::string base;
        int part, total;
    };
    std::vector<Article> articles;
    // Names without digits: digits are no part of a post's key.
    auto letter = [](int i) { return std::string(1, static_cast<char>('a' + i)); };
    for (int post = 0; post < 6; ++post)
        for (int file = 1; file <= 3; ++file)
            for (int part = 1; part <= 4; ++part)
                articles.push_back({FamilyFile("post" + letter(post), file, 3), part, 4});
    for (int single = 0; single < 20; ++single) articles.push_back({"single" + letter(single) + ".jpg", 1, 1});

    std::atomic<bool> done{false};
    std::thread window([&] { ListUntil(*group, done); });
    std::vector<std::thread> scanners;
    for (int server = 0; server < 4; ++server)
        scanners.emplace_back([&, server] {
            std::vector<Article> order = articles;
            std::rotate(order.begin(), order.begin() + static_cast<long>(server * order.size() / 4), order.end());
            if (server % 2) std::reverse(order.begin(), order.end());
            for (const auto& a : order) {
                Attachment record;
                record.Id = a.base;
                record.filename = a.base + " (" + std::to_string(a.part) + "/" + std::to_string(a.total) + ")";
                record.parts = a.total;
                record.state = STATE_INCOMPLETE;
                record.date = 1000 + a.part;
                MessageVars m;
                m.MessageId = "<" + a.base + "." + std::to_string(a.part) + "@test>";
                m.attachment = a.base;
                m.ArticleId = a.part;
                m.bytes = 1000;
                m.partnum = a.part;
                EXPECT_EQ(group->AddAttachment(&record, &m), 1);
            }
        });
    for (auto& s : scanners) s.join();
    done = true;
    window.join();

    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages"), static_cast<int64_t>(articles.size()));
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments WHERE state!=7 AND (partcount!=parts OR state!=1)"), 0);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments WHERE state=7 AND parts!=3"), 0);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments WHERE state=7 AND bytes!=12000"), 0);
    const int64_t kept = group->visibleCount;
    EXPECT_EQ(group->Count(), kept);
    EXPECT_EQ(kept, 6 + 20);
    EXPECT_EQ(messages.count(), 0u) << (messages.count() ? messages.texts()[0] : "");
}

// Download threads take the queue's first row (read, load parts, delete) under one take lock
// while a producer queues rows and the window reads, moves and exchanges rows: every row is
// taken exactly once, and the queue ends empty with its counters at zero.
TEST_F(GroupRowsThreads, DownloadThreadsTakeEveryQueuedRowOnce) {
    auto queue = Reserved("queue");
    constexpr int kRows = 60;
    std::atomic<bool> produced{false}, done{false};
    std::mutex takeLock;
    std::mutex takenLock;
    std::map<std::string, int> taken;

    std::thread producer([&] {
        for (int i = 0; i < kRows; ++i) {
            Attachment a;
            a.Id = "file" + std::to_string(i);
            a.filename = a.Id;
            a.state = STATE_QUEUED;
            a.bytes = 2048;
            a.partsArray = {{"<" + a.Id + ".2@x>", a.Id, 2, 1, 1024, 2}, {"<" + a.Id + ".1@x>", a.Id, 1, 1, 1024, 1}};
            EXPECT_EQ(queue->AddAttachment(&a), 1);
        }
        produced = true;
    });
    std::thread window([&] {
        while (!done) {
            if (queue->countStale) queue->Count();
            queue->Prefetch(0, 10);
            queue->SwapOrder(1, 2);
            Attachment third;
            if (queue->GetAt(3, &third)) queue->MoveToTop(&third);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> downloads;
    for (int slot = 0; slot < 4; ++slot)
        downloads.emplace_back([&] {
            while (true) {
                Attachment a;
                {
                    std::lock_guard take(takeLock);
                    if (!queue->GetAt(0, &a, Group::CacheUse::Bypass)) {
                        if (produced) return;
                        std::this_thread::yield();
                        continue;
                    }
                    EXPECT_EQ(queue->LoadParts(&a), 1);
                    std::vector<Attachment> one{a};
                    EXPECT_EQ(queue->Delete(&one), 1);
                }
                EXPECT_EQ(a.partsArray.size(), 2u);
                if (a.partsArray.size() == 2) {
                    EXPECT_EQ(a.partsArray[0].partnum, 1);
                }
                std::lock_guard guard(takenLock);
                ++taken[a.Id];
            }
        });
    producer.join();
    for (auto& d : downloads) d.join();
    done = true;
    window.join();

    EXPECT_EQ(taken.size(), static_cast<size_t>(kRows));
    for (const auto& [id, times] : taken) EXPECT_EQ(times, 1) << id;
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_EQ(queue->totalKB, 0);
    EXPECT_EQ(Scalar(*queue, "SELECT COUNT(*) FROM messages"), 0);
    EXPECT_EQ(messages.count(), 0u) << (messages.count() ? messages.texts()[0] : "");
}

// Resetting a group while other threads store into it and list it: no deadlock between the
// group's own locks and the database lock, and no failure reported.
TEST_F(GroupRowsThreads, ResetRacingStoresAndReads) {
    auto group = Newsgroup("alt.reset.race");
    std::atomic<bool> done{false};
    std::thread window([&] { ListUntil(*group, done); });
    std::thread scanner([&] {
        for (int i = 0; !done; ++i) {
            group->Open();
            Store(*group, "file" + std::to_string(i % 50), 1 + i % 3, 3);
        }
    });
    for (int i = 0; i < 30; ++i) {
        std::this_thread::yield();
        EXPECT_EQ(group->ResetDatabase(), 1);
    }
    done = true;
    scanner.join();
    window.join();
    EXPECT_EQ(messages.count(), 0u) << (messages.count() ? messages.texts()[0] : "");
}
}  // namespace
