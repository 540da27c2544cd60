#pragma once
// A fixture for scans against fake news servers on loopback: a private data folder, the slots'
// work wired as the hub wires it (SlotWork) with waits that do not sleep, a group to scan, and helpers that read back what was stored.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/OpenGroups.h"
#include "store/ProcessSettings.h"
#include "store/SqlStatement.h"
#include "support/FakeNntpServer.h"
#include "support/MessageCapture.h"
#include "support/RecordingUiPort.h"
#include "support/SampleEncoders.h"
#include "support/SlotWork.h"
#include "support/TempDataDir.h"

inline constexpr const char* kScanGroup = "alt.binaries.test";

struct StoredRow {
    std::string Id, filename;
    int64_t parts = 0, partcount = 0, state = 0, ischild = 0, visible = 0, isnew = 0, date = 0, bytes = 0;
};

class ScanFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseMultiGroups = 1;
        work.run.SetWaitHook([this](int, int64_t milliseconds) {
            std::lock_guard guard(waitLock);
            waits.push_back(milliseconds);
        });
        work.options.m_ConnectionRetries = 1;
        work.options.m_RetentionDays = 0;  // the fake articles carry fixed dates
        EnableSlots(1);
        group->SetName(kScanGroup);
        group->SetDownloadDir(data.root() + "/downloads/" + kScanGroup);
        ASSERT_TRUE(work.OpenQueueAndLog());
    }
    void TearDown() override {
        work.run.StopAndJoin();
        OpenGroups().Clear();
    }

    void EnableSlots(int count) {
        for (int slot = 0; slot < kSlotCount; ++slot) work.run.m_slotEnabled[slot] = slot < count ? 1 : 0;
    }
    // One fake server per entry, all active, in order.
    void UseServers(const std::vector<FakeNntpServer*>& servers) {
        ServerList list;
        for (auto* server : servers) {
            Newsserver entry;
            entry.host = "127.0.0.1";
            entry.port = server->port();
            list.push_back(entry);
        }
        work.options.SetServers(list);
    }
    // Scans and waits for every scan thread and the watcher to end.
    void Scan(int callerSlot = -1) {
        work.scan.Start(group, callerSlot);
        ASSERT_TRUE(work.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(120)));
        work.run.m_watchThread.Join();
    }

    static FakeArticle Article(int64_t number, const std::string& subject, const std::string& id) {
        FakeArticle article;
        article.group = kScanGroup;
        article.number = number;
        article.subject = subject;
        article.messageId = "<" + id + "@example>";
        article.body = "line\r\n";
        return article;
    }

    std::vector<StoredRow> Rows(const std::string& where = "1") {
        std::vector<StoredRow> rows;
        auto database = group->Database();
        if (!database) return rows;
        SqlStatement select(*database);
        select.PrepareUncached(
            "SELECT Id,filename,parts,partcount,state,ischild,visible,isnew,date,bytes FROM attachments WHERE " + where +
            " ORDER BY sortorder,ischild,date,rowid");
        while (select.Step()) {
            StoredRow row;
            row.Id = select.ColumnText(0);
            row.filename = select.ColumnText(1);
            row.parts = select.ColumnInt64(2);
            row.partcount = select.ColumnInt64(3);
            row.state = select.ColumnInt64(4);
            row.ischild = select.ColumnInt64(5);
            row.visible = select.ColumnInt64(6);
            row.isnew = select.ColumnInt64(7);
            row.date = select.ColumnInt64(8);
            row.bytes = select.ColumnInt64(9);
            rows.push_back(row);
        }
        return rows;
    }
    int64_t Scalar(const std::string& sql) {
        auto database = group->Database();
        if (!database) return -1;
        SqlStatement query(*database);
        query.PrepareUncached(sql);
        return query.StepScalar();
    }
    // The XOVER commands a server received, over all its connections.
    static std::vector<std::string> Xovers(const FakeNntpServer& server) {
        std::vector<std::string> found;
        for (const auto& connection : server.Commands())
            for (const auto& command : connection)
                if (command.rfind("XOVER", 0) == 0) found.push_back(command);
        return found;
    }

    TempDataDir data;
    MessageCapture messages;
    SlotWork work;
    std::shared_ptr<Group> group = std::make_shared<Group>();
    std::mutex waitLock;
    std::vector<int64_t> waits;  // the pauses asked for; read after the threads end
};

// The news server, the posts and the pauses of the Autograb tests, whatever runs Autograb (the
// slots' parts in tests/scan, the hub in tests/app): a private data folder, a fake server with
// the groups and their yEnc posts, and Autograb's own pauses recorded while the slots' pass at
// once.
class AutograbServer : public ::testing::Test {
protected:
    // The settings and the slot table of whatever runs Autograb: the server, a download folder,
    // two slots, pauses that do not sleep, and missing folders asked about (the user wants to be
    // asked; a question would be refused).
    void Configure(OptionValues& options, RunState& run, RecordingUiPort& ui) {
        Newsserver entry;
        entry.host = "127.0.0.1";
        entry.port = server.port();
        options.SetServers({entry});
        options.m_BaseDir = BaseDir();
        options.m_RetentionDays = 0;  // the posts carry a fixed date
        options.m_ConnectionRetries = 1;
        options.m_AutoCreateDirs = 0;
        ui.setAnswer(Answer::No);
        for (int slot = 0; slot < kSlotCount; ++slot) run.m_slotEnabled[slot] = slot < 2 ? 1 : 0;
        run.SetWaitHook([this](int slot, int64_t milliseconds) {
            if (slot >= 0) return;  // the slots' own pauses pass at once
            std::function<void(int64_t)> hook;
            {
                std::lock_guard guard(pauseLock);
                pauses.push_back(milliseconds);
                hook = onPause;
            }
            if (hook) hook(milliseconds);
        });
    }

    // A newsgroup the server carries, to subscribe to.
    std::shared_ptr<Group> ServedGroup(const std::string& name) {
        server.AddGroup(name);
        auto group = std::make_shared<Group>();
        group->SetName(name);
        return group;
    }
    // A file of two yEnc parts posted to the group; its data are kept under its name.
    void PostFile(const std::string& groupName, const std::string& fileName) {
        const std::string data = RandomBytes(3000, static_cast<uint32_t>(files.size() + 7));
        files[groupName + "/" + fileName] = data;
        const auto parts = YencPost(data, fileName, 2000);
        for (size_t i = 0; i < parts.size(); ++i) {
            FakeArticle article;
            article.group = groupName;
            article.number = ++articleNumber;
            article.subject = "\"" + fileName + "\" yEnc (" + std::to_string(i + 1) + "/" + std::to_string(parts.size()) + ")";
            article.messageId = "<" + fileName + "." + std::to_string(i + 1) + "@autograb>";
            article.body = ServerText(parts[i]);
            server.AddArticle(std::move(article));
        }
    }

    std::vector<int64_t> Pauses() {
        std::lock_guard guard(pauseLock);
        return pauses;
    }
    void OnPause(std::function<void(int64_t)> hook) {
        std::lock_guard guard(pauseLock);
        onPause = std::move(hook);
    }
    // The download folder (BaseDir) that Configure sets.
    std::string BaseDir() const { return temp.root() + "/downloads"; }
    std::string Downloaded(const std::string& groupName, const std::string& fileName) {
        const std::string path = BaseDir() + "/" + groupName + "/" + fileName;
        return FileExists(path) ? ReadFile(path) : std::string();
    }

    TempDataDir temp;
    MessageCapture messages;
    FakeNntpServer server;
    std::map<std::string, std::string> files;
    int64_t articleNumber = 0;
    std::mutex pauseLock;
    std::vector<int64_t> pauses;
    std::function<void(int64_t)> onPause;
};
