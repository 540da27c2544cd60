/*
 * Prepares each scan test with one enabled slot, one connection retry and a named group whose
 * download folder lies under the data root, then opens the queue and log. A wait hook records
 * every pause the run asks for. Tests point the core at fake servers with UseServers and call
 * Scan, which blocks until the scan has ended. Only then do they read stored rows, single values,
 * recorded waits and each server's XOVER commands. TearDown stops the threads before the open
 * groups are cleared.
 */
#pragma once
// A fixture for scans against fake news servers on loopback: a private data folder, an AppCore
// with waits that do not sleep, a group to scan, and helpers that read back what was stored.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "store/OpenGroups.h"
#include "store/ProcessSettings.h"
#include "store/SqlStatement.h"
#include "support/FakeNntpServer.h"
#include "support/MessageCapture.h"
#include "support/RecordingUiPort.h"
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
        // Several scan threads may hit this hook at once, so each push is taken under waitLock.
        core.run.SetWaitHook([this](int, int64_t milliseconds) {
            std::lock_guard guard(waitLock);
            waits.push_back(milliseconds);
        });
        core.settings.m_ConnectionRetries = 1;
        core.settings.m_RetentionDays = 0;  // the fake articles carry fixed dates
        EnableSlots(1);
        group->SetName(kScanGroup);
        group->SetDownloadDir(data.root() + "/downloads/" + kScanGroup);
        ASSERT_TRUE(core.OpenQueueAndLog());
    }
    void TearDown() override {
        // Threads are stopped and joined first, so none is still running when the open groups are
        // cleared.
        core.run.StopAndJoin();
        OpenGroups().Clear();
    }

    void EnableSlots(int count) {
        // Slots below count are enabled and the rest disabled: count 2 turns on slots 0 and 1, and
        // 0 turns every slot off.
        for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot < count ? 1 : 0;
    }
    // One fake server per entry, all active, in order.
    void UseServers(const std::vector<FakeNntpServer*>& servers) {
        // Entries keep the argument order, and the same server passed twice gives two entries.
        ServerList list;
        for (auto* server : servers) {
            Newsserver entry;
            entry.host = "127.0.0.1";
            entry.port = server->port();
            list.push_back(entry);
        }
        core.settings.SetServers(list);
    }
    // Scans and waits for every scan thread and the watcher to end.
    void Scan(int callerSlot = -1) {
        core.ScanGroup(group, callerSlot);
        // The test fails if a slot is still busy after 120 seconds. The watcher is joined
        // afterwards, so its results are in place before any read.
        ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(120)));
        core.run.m_watchThread.Join();
    }

    static FakeArticle Article(int64_t number, const std::string& subject, const std::string& id) {
        FakeArticle article;
        article.group = kScanGroup;
        article.number = number;
        article.subject = subject;
        // A one-part post is keyed by this string, for example "<n1@example>".
        article.messageId = "<" + id + "@example>";
        article.body = "line\r\n";
        return article;
    }

    // The where text goes into the SQL as it stands. The default "1" matches every row, and the
    // ORDER BY gives a stable order across runs.
    std::vector<StoredRow> Rows(const std::string& where = "1") {
        std::vector<StoredRow> rows;
        auto database = group->Database();
        // A group with no database yields no rows here, and Scalar returns -1.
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
    RecordingUiPort ui;
    AppCore core{ui};
    std::shared_ptr<Group> group = std::make_shared<Group>();
    std::mutex waitLock;
    std::vector<int64_t> waits;  // the pauses asked for; read after the threads end
};
