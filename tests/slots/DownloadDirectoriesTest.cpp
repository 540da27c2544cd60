#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "slots/CreateDirectoryRecursive.h"
#include "slots/DownloadDirectories.h"
#include "store/OpenGroups.h"
#include "store/OptionValues.h"
#include "store/SafeName.h"
#include "support/EnvOverride.h"
#include "support/RecordingUiPort.h"
#include "support/TempDataDir.h"

namespace {
bool IsDirectory(const std::string& path) { return std::filesystem::is_directory(path); }

class DownloadDirectory : public ::testing::Test {
protected:
    void TearDown() override { OpenGroups().Clear(); }
    std::shared_ptr<Group> Subscribe(const std::string& name, const std::string& dir) {
        auto group = std::make_shared<Group>();
        group->SetName(name);
        group->SetDownloadDir(dir);
        options.m_subscribedGroups.push_back(group);
        return group;
    }
    TempDataDir data;
    RecordingUiPort ui;
    OptionValues options;
    std::mutex dirLock;
    DownloadDirectories directories{options, ui, dirLock};
};
}  // namespace

TEST_F(DownloadDirectory, GetDownloadDirTable) {
    Subscribe("alt.own.dir", "/srv/x");
    Subscribe("alt.own.slash", "/srv/y/");
    Subscribe("alt.no.dir", "");
    struct Case {
        std::string base;
        int noAutoSubdir;
        std::string name, expected;
    };
    const Case cases[] = {
        {"/dl", 0, "alt.test", "/dl/alt.test/"},
        {"/dl", 1, "alt.test", "/dl/"},
        {"/dl/", 0, "alt.test", "/dl/alt.test/"},
        {"/dl", 0, "alt.own.dir", "/srv/x/"},
        {"/dl", 0, "alt.own.slash", "/srv/y//"},  // as given; EnsureDirectory makes it one
        {"/dl", 0, "alt.no.dir", "/dl/alt.no.dir/"},
        // Names from outside stay inside the base.
        {"/dl", 0, "../../etc", "/dl/___.._etc/"},
        {"/dl", 0, "a/b", "/dl/a_b/"},
        {"/dl", 0, ".hidden", "/dl/_hidden/"},
        {"/dl", 0, "..", "/dl/"},
        {"/dl", 0, std::string("bad\nname"), "/dl/"},
    };
    for (const auto& c : cases) {
        options.m_BaseDir = c.base;
        options.m_NoAutoSubdir = c.noAutoSubdir;
        const std::string dir = directories.GetDownloadDir(c.name);
        EXPECT_EQ(dir, c.expected) << c.name;
        if (c.name.rfind("alt.own", 0) != 0) {
            EXPECT_TRUE(IsPathInside(c.base, dir, true)) << c.name;
        }
    }
}

TEST_F(DownloadDirectory, EmptyBaseMeansTheDesktopDownloadFolder) {
    options.m_BaseDir.clear();
    {
        EnvOverride xdg("XDG_DOWNLOAD_DIR", "/home/u/Fetched");
        EXPECT_EQ(directories.GetDownloadDir("alt.test"), "/home/u/Fetched/alt.test/");
    }
    EnvOverride noXdg("XDG_DOWNLOAD_DIR", std::nullopt);
    EnvOverride home("HOME", "/home/u");
    EXPECT_EQ(directories.GetDownloadDir("alt.test"), "/home/u/Downloads/alt.test/");
    options.m_NoAutoSubdir = 1;
    EXPECT_EQ(directories.GetDownloadDir("alt.test"), "/home/u/Downloads/");
}

TEST_F(DownloadDirectory, FindGroupPrefersOpenGroupsAndOpensSubscribedOnes) {
    auto subscribed = Subscribe("alt.found", data.root() + "/f");
    EXPECT_EQ(directories.FindGroup("alt.found"), subscribed);
    EXPECT_TRUE(subscribed->IsOpen());
    EXPECT_EQ(directories.FindGroup("alt.missing"), nullptr);
    EXPECT_EQ(directories.FindGroup("ALT.FOUND"), nullptr);  // names compare with case
}

TEST_F(DownloadDirectory, EnsureDirectoryAsksUnlessAutoCreate) {
    const std::string missing = data.root() + "/a/b/c";
    options.m_AutoCreateDirs = 0;
    ui.setAnswer(Answer::No);
    EXPECT_EQ(directories.EnsureDirectory(missing), 0);
    EXPECT_EQ(ui.questions(), std::vector<std::string>{"Directory does not exist:\n" + missing + "/\nCreate it?"});
    EXPECT_FALSE(IsDirectory(missing));

    ui.setAnswer(Answer::Yes);
    EXPECT_EQ(directories.EnsureDirectory(missing + "///"), 1);
    EXPECT_TRUE(IsDirectory(missing));
    EXPECT_EQ(directories.EnsureDirectory(missing), 1);  // exists: no question
    EXPECT_EQ(ui.questions().size(), 2u);

    options.m_AutoCreateDirs = 1;
    const std::string deep = data.root() + "/x/y/z/";
    EXPECT_EQ(directories.EnsureDirectory(deep), 1);
    EXPECT_TRUE(IsDirectory(deep));
    EXPECT_EQ(ui.questions().size(), 2u);
}

// An unattended run (Autograb) makes directories without asking while it lasts, for every
// caller, and leaves the user's AutoCreateDirs as it was.
TEST_F(DownloadDirectory, UnattendedRunsMakeDirectoriesWithoutAsking) {
    options.m_AutoCreateDirs = 0;
    ui.setAnswer(Answer::No);
    directories.BeginUnattended();
    directories.BeginUnattended();
    EXPECT_EQ(directories.EnsureDirectory(data.root() + "/first/"), 1);
    directories.EndUnattended();
    EXPECT_EQ(directories.EnsureDirectory(data.root() + "/second/"), 1);
    EXPECT_TRUE(ui.questions().empty());
    EXPECT_EQ(options.m_AutoCreateDirs, 0);
    directories.EndUnattended();
    EXPECT_EQ(directories.EnsureDirectory(data.root() + "/third/"), 0);
    EXPECT_EQ(ui.questions().size(), 1u);
    EXPECT_TRUE(IsDirectory(data.root() + "/second"));
}

TEST_F(DownloadDirectory, EnsureDirectoryThatCannotBeMadeSaysSo) {
    ASSERT_TRUE(WriteFile(data.root() + "/file", "x"));
    const std::string impossible = data.root() + "/file/sub";
    EXPECT_EQ(directories.EnsureDirectory(impossible), 0);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Failed to create: " + impossible + "/"});
}

TEST(CreateDirectoryRecursiveTest, MakesEveryFolderUpToTheLastSeparator) {
    TempDataDir data;
    EXPECT_EQ(CreateDirectoryRecursive(data.root() + "/p/q/file.txt"), 1);
    EXPECT_TRUE(IsDirectory(data.root() + "/p/q"));
    EXPECT_FALSE(std::filesystem::exists(data.root() + "/p/q/file.txt"));
    EXPECT_EQ(CreateDirectoryRecursive("relative-without-separator"), 0);
    ASSERT_TRUE(WriteFile(data.root() + "/blocker", "x"));
    EXPECT_EQ(CreateDirectoryRecursive(data.root() + "/blocker/inside/"), 0);
}

namespace {
// Like the window's port: a question asked on the UI thread is shown, and answered, at once; one
// asked by a worker waits for the UI thread's event loop, that is, until the test answers it.
class HeldQuestions : public RecordingUiPort {
public:
    std::future<Answer> ask(const std::string& question) override {
        if (onUiThread()) return RecordingUiPort::ask(question);
        RecordingUiPort::ask(question);
        std::lock_guard guard(lock);
        promises.emplace_back();
        asked.notify_all();
        return promises.back().get_future();
    }
    void WaitForQuestion() {
        std::unique_lock guard(lock);
        asked.wait(guard, [this] { return !promises.empty(); });
    }
    void AnswerAll(Answer answer) {
        std::lock_guard guard(lock);
        for (auto& promise : promises) promise.set_value(answer);
        promises.clear();
    }

private:
    std::mutex lock;
    std::condition_variable asked;
    std::vector<std::promise<Answer>> promises;
};

// True when `lock` could be taken within a second (it is then held by the caller).
bool LockedWithinASecond(std::mutex& lock) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The test's own thread is the UI thread; a missing directory is asked about.
class EnsureDirectoryThreads : public ::testing::Test {
protected:
    EnsureDirectoryThreads() { options.m_AutoCreateDirs = 0; }
    TempDataDir data;
    HeldQuestions ui;
    OptionValues options;
    std::mutex dirLock;
    DownloadDirectories directories{options, ui, dirLock};
    const std::string missing = data.root() + "/new/folder/";
};
}  // namespace

TEST_F(EnsureDirectoryThreads, SeveralSlotsAskOnceAndNoLockIsHeldWhileWaiting) {
    std::vector<int> results(4, -1);
    std::vector<std::thread> slots;
    slots.emplace_back([&] { results[0] = directories.EnsureDirectory(missing); });
    ui.WaitForQuestion();
    for (int i = 1; i < 4; ++i) slots.emplace_back([&, i] { results[i] = directories.EnsureDirectory(missing); });

    // While the question is open, the directory lock is free and other directories go ahead. The
    // other slots take it for a moment to check and wait, so the lock is tried for up to a second.
    EXPECT_TRUE(LockedWithinASecond(dirLock));
    dirLock.unlock();
    EXPECT_EQ(directories.EnsureDirectory(data.root()), 1);

    ui.AnswerAll(Answer::Yes);
    for (auto& slot : slots) slot.join();

    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(ui.questions().size(), 1u);
    EXPECT_TRUE(IsDirectory(missing));
}

// An unattended run does not wait behind the user's open question about the same directory.
TEST_F(EnsureDirectoryThreads, AnUnattendedCallerDoesNotWaitForAnOpenQuestion) {
    int workerResult = -1;
    std::thread worker([&] { workerResult = directories.EnsureDirectory(missing); });
    ui.WaitForQuestion();
    directories.BeginUnattended();
    auto unattended = std::async(std::launch::async, [&] { return directories.EnsureDirectory(missing); });
    const bool returned = unattended.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    directories.EndUnattended();
    ui.AnswerAll(Answer::No);
    worker.join();

    ASSERT_TRUE(returned) << "the unattended caller waited for the user's question";
    EXPECT_EQ(unattended.get(), 1);
    EXPECT_EQ(workerResult, 1);  // the directory stands by the time the answer comes
    EXPECT_EQ(ui.questions().size(), 1u);
}

TEST_F(EnsureDirectoryThreads, TheUiThreadAsksItselfWhileAWorkersQuestionWaitsForItsEventLoop) {
    int workerResult = -1;
    std::thread worker([&] { workerResult = directories.EnsureDirectory(missing); });
    ui.WaitForQuestion();

    // The UI thread (a scan start, Set Dir, the Options) needs the same directory before it gets
    // back to its event loop. A helper stands in for it.
    auto uiCall = std::async(std::launch::async, [&] {
        ui.setUiThread(std::this_thread::get_id());
        return directories.EnsureDirectory(missing);
    });
    // A guard against the deadlock only: a sound answer comes at once.
    const bool returned = uiCall.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    // The event loop runs again and shows the worker's question; the folder stands whatever the
    // answer.
    ui.AnswerAll(Answer::No);
    worker.join();

    ASSERT_TRUE(returned) << "the UI thread waited for a question that only its own event loop can show";
    EXPECT_EQ(uiCall.get(), 1);
    EXPECT_EQ(workerResult, 1);
    EXPECT_TRUE(IsDirectory(missing));
}
