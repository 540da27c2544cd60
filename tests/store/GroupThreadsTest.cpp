#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "store/Group.h"
#include "store/OpenGroups.h"
#include "store/SqlStatement.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

// Readers keep using a group while another thread resets its database again and again: every
// read either sees an open connection it can use or none at all, and nothing is reported.
TEST(GroupThreads, ResetRacingReads) {
    TempDataDir dir;
    MessageCapture messages;
    auto group = std::make_shared<Group>();
    ASSERT_EQ(group->Open("alt.race"), 1);

    std::atomic<bool> stop{false};
    std::atomic<int64_t> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                group->Open();
                if (auto database = group->Database()) {
                    SqlStatement count(*database);
                    count.Prepare("SELECT COUNT(*) FROM attachments");
                    count.StepScalar();
                    ++reads;
                }
                group->GetTotalKB();
            }
        });
    for (int i = 0; i < 50; ++i) {
        {
            auto database = group->Database();
            if (database) database->Execute("INSERT INTO attachments (Id,filename,email,bytes,lines,parts,newsgroup,"
                                            "state,isnew,dir,date,ischild,expanded,sortorder,visible,partcount) "
                                            "VALUES ('r" + std::to_string(i) + "','f','e',1,1,1,'g',1,1,'',0,0,0,0,1,1)");
        }
        EXPECT_EQ(group->ResetDatabase(), 1);
    }
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(messages.count(), 0u) << (messages.count() ? messages.texts()[0] : "");
    OpenGroups().Clear();
}

// A scan thread reads the group's name, download directory and last-scan time while the window
// thread starts scans, edits the group and opens it again after a close.
TEST(GroupThreads, TheRecordIsReadWhileAnotherThreadEditsAndReopensIt) {
    TempDataDir dir;
    MessageCapture messages;
    auto group = std::make_shared<Group>();
    ASSERT_EQ(group->Open("alt.race"), 1);
    const std::string file = group->Path();

    std::atomic<bool> stop{false};
    std::atomic<int64_t> mismatches{0};
    std::thread reader([&] {
        while (!stop) {
            const std::string folder = group->DownloadDir();
            if (group->Name() != "alt.race" || group->Path() != file || group->lastscanned.load() < 0 ||
                (!folder.empty() && folder.rfind("/downloads/", 0) != 0))
                ++mismatches;
        }
    });
    for (int i = 0; i < 200; ++i) {
        group->lastscanned = i;
        group->SetDownloadDir("/downloads/" + std::to_string(i));
        group->Close();
        EXPECT_EQ(group->Open(), 1);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(file, dir.dataDir() + "alt.race.db");
    OpenGroups().Clear();
}
