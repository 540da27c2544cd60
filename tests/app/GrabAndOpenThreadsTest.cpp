// Grab And Open's last step, for a file a slot has just downloaded: the desktop's opener gets it,
// a file that could run only after the user says yes, and an NZB file is imported (as background
// work on the queue) instead of opened.
#include "app/GrabAndOpen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "app/BackgroundWork.h"
#include "download/DownloadFixture.h"
#include "nzb/NzbImport.h"
#include "support/EnvOverride.h"
#include "support/SampleNzb.h"

namespace {
class GrabAndOpenThreads : public GrabFixture {
protected:
    GrabAndOpenThreads() {
        work.openAfterDownload = [this](const std::string& path, SlotHandle& slot) { grabAndOpen.Open(path, slot); };
    }
    // The background work ends first: a slot may wait for an import it holds.
    ~GrabAndOpenThreads() override {
        background.Join();
        work.run.StopAndJoin();
    }

    // The last step for a file the slot downloaded, on the test's thread.
    void OpenAfterDownload(const std::string& file, int slot) {
        SlotHandle handle = work.Slot(slot);
        grabAndOpen.Open(file, handle);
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

    std::optional<EnvOverride> path;
    std::string opened;
    NzbImport nzb{*work.queue, work.directories, work.ui};
    BackgroundWork background{[this] { work.ui.refreshList(); }};
    GrabAndOpen grabAndOpen{work.ui, nzb, work.downloads, background, work.queue};
};

TEST_F(GrabAndOpenThreads, GrabAndOpenGoesToTheTopAndOpensWhenDone) {
    FakeOpener();
    const Attachment waiting = Queue("waiting.bin");
    const Attachment wanted = Scanned("wanted.bin");
    work.rows.Enqueue({group, {wanted}}, true, work.run.m_openAfter);
    EXPECT_EQ(Ids(*work.queue), (std::vector<std::string>{wanted.Id, waiting.Id}));
    EXPECT_TRUE(work.run.m_openAfter.Contains(wanted.Id));
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(Ids(*work.log), (std::vector<std::string>{wanted.Id, waiting.Id}));
    EXPECT_EQ(Opened(1), work.options.m_BaseDir + "/" + kGroup + "/wanted.bin\n");
    EXPECT_FALSE(work.run.m_openAfter.Contains(wanted.Id));
    EXPECT_TRUE(work.ui.questions().empty());
}

TEST_F(GrabAndOpenThreads, FileThatCouldRunIsOpenedOnlyAfterAYes) {
    FakeOpener();
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        const std::string name = answer == Answer::Yes ? "yes.sh" : "no.sh";
        work.ui.setAnswer(answer);
        const Attachment row = Scanned(name);
        work.StartDownload({group, {row}}, true);
        WaitForSlots();
        EXPECT_EQ(LoggedState(row.Id), STATE_DOWNLOADED);
    }
    ASSERT_EQ(work.ui.questions().size(), 2u);
    EXPECT_NE(work.ui.questions()[0].find("/no.sh"), std::string::npos);
    EXPECT_EQ(Opened(1), work.options.m_BaseDir + "/" + kGroup + "/yes.sh\n");
    // The downloaded file has no execute bits.
    struct stat info{};
    ASSERT_EQ(stat((work.options.m_BaseDir + "/" + kGroup + "/yes.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u);
}

// A grabbed NZB file is imported, not opened, and its files are downloaded; the rows selected
// in the list at that moment are not grabbed with them.
TEST_F(GrabAndOpenThreads, GrabAndOpenOfAnNzbImportsIt) {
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

    work.StartDownload({group, {carrier}}, true);
    WaitForSlots();
    EXPECT_EQ(LoggedState(carrier.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(listed.Id), STATE_DOWNLOADED);
    EXPECT_TRUE(ReadFile(work.options.m_BaseDir + "/" + kGroup + "/list/listed.bin") == files["listed.bin"]);
    EXPECT_FALSE(FileExists(opened));
    EXPECT_EQ(work.ui.selectedTabs(), std::vector<int>{1});
    EXPECT_TRUE(work.ui.messages().empty());
}
// Only a name ending in ".nzb" is an NZB file: a file whose name merely ends in "nzb" is opened
// like any other, not handed to the import, which would refuse it.
TEST_F(GrabAndOpenThreads, FileEndingInNzbWithoutTheDotIsOpened) {
    FakeOpener();
    const std::string path = temp.root() + "/notes_nzb";
    ASSERT_TRUE(WriteFile(path, "plain text"));
    work.run.m_running = 1;
    OpenAfterDownload(path, 0);
    EXPECT_EQ(Opened(1), path + "\n");
    EXPECT_TRUE(work.ui.messages().empty());
    EXPECT_TRUE(work.ui.selectedTabs().empty());
}

// The import of a grabbed NZB file is background work on the queue, as every import is: the
// window then reads the queue from its cache instead of waiting for the import's transaction. The
// slot waits for it; with the window closing (the work takes no more jobs) the slot imports it.
TEST_F(GrabAndOpenThreads, AGrabbedNzbIsImportedAsBackgroundWorkOnTheQueue) {
    const Attachment listed = Post("listed.bin");
    const std::string path = WriteGrabbedNzb(listed);
    ASSERT_FALSE(path.empty());
    for (int slot = 0; slot < kSlotCount; ++slot) work.run.m_slotEnabled[slot] = 0;  // nothing downloads

    std::promise<void> release;
    background.Post(work.queue, [held = release.get_future().share()] { held.wait(); });
    auto opened = std::async(std::launch::async, [&] { OpenAfterDownload(path, 0); });
    // Behind the job that holds the queue, the import has not run.
    EXPECT_EQ(opened.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    Attachment queued;
    EXPECT_FALSE(work.queue->GetFirstWaiting(&queued));
    release.set_value();
    opened.get();
    ASSERT_TRUE(work.queue->GetFirstWaiting(&queued));
    EXPECT_EQ(queued.Id, listed.partsArray[0].MessageId);
    std::vector<Attachment> taken{queued};
    work.queue->Delete(&taken);

    background.Join();
    OpenAfterDownload(path, 0);
    EXPECT_TRUE(work.queue->GetFirstWaiting(&queued));
}

// A stop that comes while a grabbed NZB finishes is not undone: its files stay queued and no slot
// starts again. The user's stop and the close's stop are both kept; after the close's stop even
// an explicit start is refused.
TEST_F(GrabAndOpenThreads, StopWhileAnNzbFinishesIsKept) {
    const Attachment listed = Post("listed.bin");
    const std::string path = WriteGrabbedNzb(listed);
    ASSERT_FALSE(path.empty());

    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "the close's stop" : "the user's stop");
        work.run.m_running = 1;
        if (closing)
            work.run.SetStopFlagsForClose(false);
        else
            work.run.StopAll();
        OpenAfterDownload(path, 0);
        EXPECT_EQ(work.run.m_running.load(), 0);
        EXPECT_FALSE(work.run.m_slotThreads.AnyBusy());
        Attachment queued;
        EXPECT_TRUE(work.queue->GetFirstWaiting(&queued));
        EXPECT_EQ(queued.state, STATE_QUEUED);
        std::vector<Attachment> taken{queued};
        work.queue->Delete(&taken);
    }
    work.downloads.StartAll();
    EXPECT_EQ(work.run.m_running.load(), 0);
    EXPECT_FALSE(work.run.m_slotThreads.AnyBusy());
}
}  // namespace
