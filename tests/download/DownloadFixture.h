#pragma once
// A fixture for the queue and download-thread tests: a private data folder with the queue and
// the log, the slots' work wired as the hub wires it (SlotWork), a fake news server with yEnc
// posts, a download folder, and waits that never sleep.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/OpenGroups.h"
#include "support/FakeNntpServer.h"
#include "support/GroupRows.h"
#include "support/IdleSlots.h"
#include "support/SampleEncoders.h"
#include "support/SlotWork.h"
#include "support/TempDataDir.h"

class DownloadFixture : public testing::Test {
protected:
    static constexpr const char* kGroup = "alt.binaries.test";

    DownloadFixture() {
        Newsserver entry;
        entry.host = "127.0.0.1";
        entry.port = server.port();
        work.options.SetServers({entry});
        server.AddGroup(kGroup);
        work.options.m_BaseDir = temp.root() + "/downloads";
        work.options.m_AutoCreateDirs = 1;
        work.run.SetWaitHook([](int, int64_t) {});
        UseSlots(1);
        EXPECT_EQ(work.OpenQueueAndLog(), 1);
    }
    ~DownloadFixture() override {
        work.run.StopAndJoin();
        OpenGroups().Clear();
    }

    void UseSlots(int count) {
        for (int slot = 0; slot < kSlotCount; ++slot) work.run.m_slotEnabled[slot] = slot < count ? 1 : 0;
    }

    // A file of `parts` yEnc parts of `partBytes` bytes posted to the server, as a row of
    // `state` (its parts included) downloading into the group's folder. Its data are kept in
    // `files` under `name`, which its message ids carry; the file itself is named `fileName` (by
    // default `name` too).
    Attachment Post(const std::string& name, int parts = 2, int32_t state = STATE_QUEUED, std::string fileName = {},
                    size_t partBytes = 2000) {
        if (fileName.empty()) fileName = name;
        const std::string data =
            RandomBytes(static_cast<size_t>(parts) * partBytes, static_cast<uint32_t>(files.size() + 1));
        files[name] = data;
        Attachment row = PostBodies(name, YencPost(data, fileName, partBytes), state);
        row.filename = "\"" + fileName + "\" yEnc (1/" + std::to_string(parts) + ")";
        return row;
    }
    // A row of state `state` whose parts have the given body lines, posted to the server, with
    // message ids that carry `name`, downloading into the group's folder.
    Attachment PostBodies(const std::string& name, const std::vector<std::vector<std::string>>& bodies,
                          int32_t state = STATE_QUEUED) {
        const int parts = static_cast<int>(bodies.size());
        Attachment row;
        row.Id = "<" + name + ".1@test>";
        row.filename = name;
        row.parts = row.partcount = parts;
        row.state = state;
        row.newsgroup = kGroup;
        row.dir = GroupFolder();
        for (int i = 0; i < parts; ++i) {
            FakeArticle article;
            article.messageId = "<" + name + "." + std::to_string(i + 1) + "@test>";
            article.group = kGroup;
            article.number = ++articleNumber;
            article.body = ServerText(bodies[static_cast<size_t>(i)]);
            MessageVars part;
            part.MessageId = article.messageId;
            part.attachment = row.Id;
            part.ArticleId = article.number;
            part.partnum = i + 1;
            part.bytes = static_cast<int64_t>(article.body.size());
            row.bytes += part.bytes;
            row.partsArray.push_back(part);
            server.AddArticle(std::move(article));
        }
        return row;
    }
    // Posts the file and puts its row into the queue.
    Attachment Queue(const std::string& name, int parts = 2) {
        Attachment row = Post(name, parts);
        Attachment stored = row;
        EXPECT_EQ(work.queue->AddAttachment(&stored), 1);
        return row;
    }

    void WaitForSlots() { ASSERT_TRUE(WaitForIdleSlots(work.run, std::chrono::seconds(60))) << "the slots did not finish"; }

    std::vector<Attachment> Rows(Group& group) { return ListedRows(group); }
    std::vector<std::string> Ids(Group& group) {
        std::vector<std::string> ids;
        for (const auto& row : ListedRows(group)) ids.push_back(row.Id);
        return ids;
    }
    int32_t LoggedState(const std::string& id) {
        Attachment logged;
        return work.log->GetById(id, &logged) ? logged.state : 0;
    }
    // Where the rows of Post download to.
    std::string GroupFolder() const { return work.options.m_BaseDir + "/" + kGroup + "/"; }
    // The file downloaded under the group's folder, or "" when there is none.
    std::string Downloaded(const std::string& name) {
        const std::string path = GroupFolder() + name;
        return FileExists(path) ? ReadFile(path) : std::string();
    }

    TempDataDir temp;
    FakeNntpServer server;
    SlotWork work;
    std::map<std::string, std::string> files;
    int64_t articleNumber = 0;
};

// With a subscribed newsgroup, open, whose rows the tests grab.
class GrabFixture : public DownloadFixture {
protected:
    GrabFixture() {
        group = std::make_shared<Group>();
        EXPECT_EQ(group->Open(kGroup), 1);
        work.options.m_subscribedGroups.push_back(group);
    }

    // The row stored in the newsgroup with its parts, as the scan leaves it.
    Attachment Scanned(const std::string& name, int32_t state = STATE_COMPLETE, const std::string& family = {}) {
        Attachment row = Post(name, 2, state);
        row.multigroup = family.empty() ? row.Id : family;
        row.ischild = family.empty() ? 0 : 1;
        row.visible = family.empty() ? 1 : 0;
        InsertAttachment(*group, row);
        for (const MessageVars& part : row.partsArray) EXPECT_EQ(group->AddMessage(&part), 1);
        return row;
    }

    std::shared_ptr<Group> group;
};
