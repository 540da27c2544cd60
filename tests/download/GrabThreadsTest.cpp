// Grabbing: the selected rows go into the queue (a parent brings its files), and Grab And Open
// opens the finished file with the desktop's opener, asks first about files that could run, and
// imports an NZB file instead of opening it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <thread>

#include "DownloadFixture.h"
#include "support/EnvOverride.h"
#include "support/GroupRows.h"
#include "support/SampleNzb.h"

namespace {
class GrabThreads : public DownloadFixture {
protected:
    GrabThreads() {
        group = std::make_shared<Group>();
        EXPECT_EQ(group->Open(kGroup), 1);
        core.settings.m_subscribedGroups.push_back(group);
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

    // An NZB file listing `listed`, written where a grab would leave it; empty when not written.
    std::string WriteGrabbedNzb(const Attachment& listed) {
        NzbWriter nzb;
        nzb.AddFile("listed.bin", kGroup);
        for (const MessageVars& part : listed.partsArray) nzb.AddSegment(part.bytes, part.partnum, part.MessageId);
        const std::string path = temp.root() + "/grabbed.nzb";
        return WriteFile(path, nzb.Text()) ? path : std::string();
    }

    // A fake desktop opener first in PATH: it writes each path it is given into `opened`.
    void FakeOpener() {
        const std::string bin = temp.root() + "/bin";
        std::filesystem::create_directories(bin);
        opened = temp.root() + "/opened";
        ASSERT_TRUE(WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n"));
        ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0700), 0);
        path.emplace("PATH", bin + ":" + std::string(std::getenv("PATH")));
    }
    // What the fake opener was given, once it has run `count` times.
    std::string Opened(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            text = FileExists(opened) ? ReadFile(opened) : "";
            if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    std::shared_ptr<Group> group;
    std::optional<EnvOverride> path;
    std::string opened;
};

TEST_F(GrabThreads, EnqueueBringsChildrenAndSkipsRowsInTheQueue) {
    const Attachment complete = Scanned("complete.bin");
    const Attachment incomplete = Scanned("incomplete.bin", STATE_INCOMPLETE);
    const Attachment queued = Scanned("queued.bin", STATE_QUEUED);
    const Attachment downloading = Scanned("downloading.bin", STATE_DOWNLOADING);
    Attachment parent;
    parent.Id = parent.multigroup = "family";
    parent.filename = "family";
    parent.state = STATE_MULTIGROUP;
    parent.parts = 2;
    parent.newsgroup = kGroup;
    InsertAttachment(*group, parent);
    const Attachment first = Scanned("family1.bin", STATE_COMPLETE, "family");
    const Attachment second = Scanned("family2.bin", STATE_COMPLETE, "family");

    core.EnqueueSelection({group, {complete, incomplete, queued, downloading, parent}}, false);
    const auto rows = Rows(*core.m_queue);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(Ids(*core.m_queue), (std::vector<std::string>{complete.Id, incomplete.Id, first.Id, second.Id}));
    for (Attachment row : rows) {
        EXPECT_EQ(row.state, STATE_QUEUED);
        EXPECT_EQ(core.m_queue->LoadParts(&row), 1);
        EXPECT_EQ(row.partsArray.size(), 2u) << row.Id;
        Attachment source;
        ASSERT_EQ(group->GetById(row.Id, &source), 1);
        EXPECT_EQ(source.state, STATE_QUEUED);
    }
    EXPECT_GT(ui.refreshCount(), 0);
    EXPECT_FALSE(core.run.m_openAfter.Contains(complete.Id));
}

// A row the queue could not store is not marked queued in its newsgroup: marked, it could never
// be grabbed there again, since rows marked queued are left alone.
TEST_F(GrabThreads, RowTheQueueCouldNotStoreStaysGrabbable) {
    const Attachment row = Scanned("refused.bin");
    core.m_queue->Close();
    core.EnqueueSelection({group, {row}}, false);
    Attachment source;
    ASSERT_EQ(group->GetById(row.Id, &source), 1);
    EXPECT_EQ(source.state, STATE_COMPLETE);

    ASSERT_EQ(core.m_queue->Open(), 1);
    core.EnqueueSelection({group, {source}}, false);
    EXPECT_EQ(Ids(*core.m_queue), std::vector<std::string>{row.Id});
}

TEST_F(GrabThreads, FromTheLogEveryRowGoesBackButScanTasksStay) {
    Attachment done = Post("again.bin", 2, STATE_DOWNLOADED);
    Attachment logged = done;
    ASSERT_EQ(core.m_log->AddAttachment(&logged), 1);
    core.EnqueueSelection({core.m_log, {done}}, false);
    EXPECT_EQ(Ids(*core.m_queue), std::vector<std::string>{done.Id});

    Attachment task;
    task.state = STATE_SCANTASK;
    task.Id = task.filename = task.newsgroup = kGroup;
    ASSERT_EQ(core.m_queue->AddAttachment(&task), 1);
    core.EnqueueSelection({core.m_queue, {task}}, false);
    Attachment stillTask;
    ASSERT_EQ(core.m_queue->GetById(kGroup, &stillTask), 1);
    EXPECT_EQ(stillTask.state, STATE_SCANTASK);
}

TEST_F(GrabThreads, GrabAndOpenGoesToTheTopAndOpensWhenDone) {
    FakeOpener();
    const Attachment waiting = Queue("waiting.bin");
    const Attachment wanted = Scanned("wanted.bin");
    core.EnqueueSelection({group, {wanted}}, true);
    EXPECT_EQ(Ids(*core.m_queue), (std::vector<std::string>{wanted.Id, waiting.Id}));
    EXPECT_TRUE(core.run.m_openAfter.Contains(wanted.Id));
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_EQ(Ids(*core.m_log), (std::vector<std::string>{wanted.Id, waiting.Id}));
    EXPECT_EQ(Opened(1), core.settings.m_BaseDir + "/" + kGroup + "/wanted.bin\n");
    EXPECT_FALSE(core.run.m_openAfter.Contains(wanted.Id));
    EXPECT_TRUE(ui.questions().empty());
}

TEST_F(GrabThreads, FileThatCouldRunIsOpenedOnlyAfterAYes) {
    FakeOpener();
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        const std::string name = answer == Answer::Yes ? "yes.sh" : "no.sh";
        ui.setAnswer(answer);
        const Attachment row = Scanned(name);
        core.StartDownload({group, {row}}, true);
        WaitForSlots();
        EXPECT_EQ(LoggedState(row.Id), STATE_DOWNLOADED);
    }
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_NE(ui.questions()[0].find("/no.sh"), std::string::npos);
    EXPECT_EQ(Opened(1), core.settings.m_BaseDir + "/" + kGroup + "/yes.sh\n");
    // The downloaded file has no execute bits.
    struct stat info{};
    ASSERT_EQ(stat((core.settings.m_BaseDir + "/" + kGroup + "/yes.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u);
}

// A grabbed NZB file is imported, not opened, and its files are downloaded; the rows selected
// in the list at that moment are not grabbed with them.
TEST_F(GrabThreads, GrabAndOpenOfAnNzbImportsIt) {
    FakeOpener();
    const Attachment listed = Post("listed.bin");
    std::string nzb = "<?xml version=\"1.0\"?>\n<nzb><file subject=\"listed.bin\" date=\"1\"><groups><group>" +
                      std::string(kGroup) + "</group></groups><segments>";
    for (const MessageVars& part : listed.partsArray)
        nzb += "<segment number=\"" + std::to_string(part.partnum) + "\" bytes=\"" + std::to_string(part.bytes) + "\">" +
               part.MessageId.substr(1, part.MessageId.size() - 2) + "</segment>";
    nzb += "</segments></file></nzb>\n";
    // The NZB itself, posted as a yEnc file named list.NZB.
    Attachment carrier = Post("list.NZB", 1, STATE_COMPLETE);
    FakeArticle article;
    article.messageId = carrier.partsArray[0].MessageId;
    article.group = kGroup;
    article.number = carrier.partsArray[0].ArticleId;
    article.body = ServerText(YencPost(nzb, "list.NZB", nzb.size())[0]);
    server.AddArticle(article);
    carrier.partsArray[0].bytes = static_cast<int64_t>(article.body.size());
    InsertAttachment(*group, carrier);
    ASSERT_EQ(group->AddMessage(&carrier.partsArray[0]), 1);

    core.StartDownload({group, {carrier}}, true);
    WaitForSlots();
    EXPECT_EQ(LoggedState(carrier.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(listed.Id), STATE_DOWNLOADED);
    EXPECT_TRUE(ReadFile(core.settings.m_BaseDir + "/" + kGroup + "/list/listed.bin") == files["listed.bin"]);
    EXPECT_FALSE(FileExists(opened));
    EXPECT_EQ(ui.selectedTabs(), std::vector<int>{1});
    EXPECT_TRUE(ui.messages().empty());
}
// Only a name ending in ".nzb" is an NZB file: a file whose name merely ends in "nzb" is opened
// like any other, not handed to the import, which would refuse it.
TEST_F(GrabThreads, FileEndingInNzbWithoutTheDotIsOpened) {
    FakeOpener();
    const std::string path = temp.root() + "/notes_nzb";
    ASSERT_TRUE(WriteFile(path, "plain text"));
    core.run.m_running = 1;
    core.OpenAfterDownload(path, 0);
    EXPECT_EQ(Opened(1), path + "\n");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(ui.selectedTabs().empty());
}

// The import of a grabbed NZB file is background work on the queue, as every import is: the
// window then reads the queue from its cache instead of waiting for the import's transaction. The
// slot waits for it; with the window closing (the work takes no more jobs) the slot imports it.
TEST_F(GrabThreads, AGrabbedNzbIsImportedAsBackgroundWorkOnTheQueue) {
    const Attachment listed = Post("listed.bin");
    const std::string path = WriteGrabbedNzb(listed);
    ASSERT_FALSE(path.empty());
    for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = 0;  // nothing downloads

    std::promise<void> release;
    core.m_background.Post(core.m_queue, [held = release.get_future().share()] { held.wait(); });
    auto opened = std::async(std::launch::async, [&] { core.OpenAfterDownload(path, 0); });
    // Behind the job that holds the queue, the import has not run.
    EXPECT_EQ(opened.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    Attachment queued;
    EXPECT_FALSE(core.m_queue->GetFirstWaiting(&queued));
    release.set_value();
    opened.get();
    ASSERT_TRUE(core.m_queue->GetFirstWaiting(&queued));
    EXPECT_EQ(queued.Id, listed.partsArray[0].MessageId);
    std::vector<Attachment> taken{queued};
    core.m_queue->Delete(&taken);

    core.m_background.Join();
    core.OpenAfterDownload(path, 0);
    EXPECT_TRUE(core.m_queue->GetFirstWaiting(&queued));
}

// A stop that comes while a grabbed NZB finishes is not undone: its files stay queued and no slot
// starts again. The user's stop and the close's stop are both kept; after the close's stop even
// an explicit start is refused.
TEST_F(GrabThreads, StopWhileAnNzbFinishesIsKept) {
    const Attachment listed = Post("listed.bin");
    const std::string path = WriteGrabbedNzb(listed);
    ASSERT_FALSE(path.empty());

    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "the close's stop" : "the user's stop");
        core.run.m_running = 1;
        if (closing)
            core.run.SetStopFlagsForClose(false);
        else
            core.run.StopAll();
        core.OpenAfterDownload(path, 0);
        EXPECT_EQ(core.run.m_running.load(), 0);
        EXPECT_FALSE(core.run.m_slotThreads.AnyBusy());
        Attachment queued;
        EXPECT_TRUE(core.m_queue->GetFirstWaiting(&queued));
        EXPECT_EQ(queued.state, STATE_QUEUED);
        std::vector<Attachment> taken{queued};
        core.m_queue->Delete(&taken);
    }
    core.StartDownloadThreads();
    EXPECT_EQ(core.run.m_running.load(), 0);
    EXPECT_FALSE(core.run.m_slotThreads.AnyBusy());
}
}  // namespace
