/*
 * Tests the single-instance lock and the path hand-over over a Unix socket. InstanceLock takes a
 * lock in a private folder. A later start that finds the lock held uses HandOver to send a path to
 * the socket, where an InstanceListener or a HandOverReceiver takes it and answers. FakeClock
 * stands in for the sender's waiting so that timeouts cost no real time. Its first-pause hook lets
 * a test start listening, or end the lock holder, in the middle of the sender's retries. A
 * replacement umask records any change to the process-wide file mask.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "instance/HandOverReceiver.h"
#include "instance/InstanceHandOver.h"
#include "instance/InstanceListener.h"
#include "instance/InstanceLock.h"
#include "support/TempDataDir.h"

// The file mask is process-wide: while it is changed, every file another thread creates (a
// download) gets the changed mask. This definition takes the C library's place in the test
// program and notes any call that changes the mask.
namespace {
std::atomic<bool> maskChanged{false};
}  // namespace
// Calls the system call directly rather than the library function this definition replaces.
// Setting the mask to the value it already had does not count as a change.
extern "C" mode_t umask(mode_t mask) noexcept {
    const auto previous = static_cast<mode_t>(syscall(SYS_umask, mask));
    if (previous != mask) maskChanged = true;
    return previous;
}

namespace {
using namespace std::chrono_literals;

// A clock that only moves when the hand-over pauses, so waiting costs no real time.
struct FakeClock {
    // The time starts at the clock's zero and moves only by the waits the sender asks for.
    std::chrono::steady_clock::time_point time{};
    // The total of all waits, so a test can check that the sender used its whole budget.
    std::chrono::milliseconds paused{0};
    std::function<void()> onFirstPause;

    HandOverClock Clock() {
        return {[this] { return time; },
                [this](std::chrono::milliseconds wait) {
                    // The hook is cleared before it is called, so it runs on the first pause only.
                    if (onFirstPause) std::exchange(onFirstPause, nullptr)();
                    time += wait;
                    paused += wait;
                }};
    }
};

// Collects the texts the listener passes to its handler, on the listener's thread. The mutex
// guards the list, and Texts returns a copy.
class Received {
public:
    InstanceListener::TextHandler Handler() {
        return [this](const std::string& text) {
            std::lock_guard guard(lock);
            texts.push_back(text);
        };
    }
    std::vector<std::string> Texts() const {
        std::lock_guard guard(lock);
        return texts;
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> texts;
};

// Sends raw bytes as a later start would, without the sender's own checks; returns the answer
// byte, or 'x' when the receiver closed without one.
char SendRaw(const std::string& socketPath, const std::string& bytes) {
    sockaddr_un address{};
    if (!MakeUnixAddress(socketPath, address)) return 'x';
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return 'x';
    }
    [[maybe_unused]] ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Closing the write side gives the receiver end-of-file, which marks the end of the text
    // before it answers.
    shutdown(fd, SHUT_WR);
    char answer = 'x';
    // Anything but exactly one byte, including a close without an answer, becomes 'x'.
    if (recv(fd, &answer, 1, 0) != 1) answer = 'x';
    close(fd);
    return answer;
}

class InstanceThreads : public ::testing::Test {
protected:
    TempDataDir temp;
    std::string folder = temp.root() + "/run/morlavintex/";
    // Constructed with the fixture but not yet locked; each test calls Acquire itself.
    InstanceLock first{folder};
};
}  // namespace

TEST_F(InstanceThreads, SecondLockFindsTheFirstAndHandsOverThePath) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    struct stat info{};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Acquire creates the folder, and only its owner may enter it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    Received received;
    InstanceListener listener;
    ASSERT_TRUE(listener.Start(first.SocketPath(), received.Handler()));

    InstanceLock second(folder);
    EXPECT_EQ(second.Acquire(), InstanceLock::Result::HeldByOther);
    EXPECT_EQ(HandOver(second.SocketPath(), "/home/user/files/a b.nzb"), HandOverResult::Delivered);
    // An empty text is delivered as well, and the receiver gets it as "".
    EXPECT_EQ(HandOver(second.SocketPath(), ""), HandOverResult::Delivered);  // only "come to the front"
    EXPECT_EQ(received.Texts(), (std::vector<std::string>{"/home/user/files/a b.nzb", ""}));
}

// The lock is released when its holder is destroyed; while the holder lives, the fixture's lock is
// refused.
TEST_F(InstanceThreads, LockIsFreeAgainWhenItsHolderEnds) {
    {
        InstanceLock holder(folder);
        ASSERT_EQ(holder.Acquire(), InstanceLock::Result::Acquired);
        EXPECT_EQ(first.Acquire(), InstanceLock::Result::HeldByOther);
    }
    EXPECT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
}

TEST_F(InstanceThreads, ReceiverTakesOnlyEmptyTextOrAbsolutePaths) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    Received received;
    InstanceListener listener;
    ASSERT_TRUE(listener.Start(first.SocketPath(), received.Handler()));

    // The longest text accepted is kHandOverLimit bytes: '/' followed by limit - 1 'a's. One byte
    // more is refused.
    const std::string longest = "/" + std::string(kHandOverLimit - 1, 'a');
    struct Case {
        std::string bytes;
        char answer;
    };
    // '1' means accepted and '0' refused. Relative paths and texts with an embedded NUL are
    // refused. Only accepted texts reach the handler, in the order they were sent.
    const Case cases[] = {
        {"/data/x.nzb", '1'},
        {"", '1'},
        {longest, '1'},
        {longest + "a", '0'},
        {"relative/x.nzb", '0'},
        {std::string("/data/x\0.nzb", 12), '0'},
    };
    for (const Case& c : cases) EXPECT_EQ(SendRaw(first.SocketPath(), c.bytes), c.answer) << c.bytes.size();
    EXPECT_EQ(received.Texts(), (std::vector<std::string>{"/data/x.nzb", "", longest}));
}

TEST_F(InstanceThreads, SenderRefusesTextItMustNotSend) {
    FakeClock clock;
    // No lock is held and nothing listens here, yet the result is Refused rather than TimedOut:
    // the text is checked before any attempt to connect.
    EXPECT_EQ(HandOver(first.SocketPath(), "relative.nzb", 1s, clock.Clock()), HandOverResult::Refused);
    EXPECT_EQ(HandOver(first.SocketPath(), std::string("/a\0b", 4), 1s, clock.Clock()), HandOverResult::Refused);
}

TEST_F(InstanceThreads, ForeignUserIsRefused) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    Received received;
    InstanceListener listener;
    // The third argument is the user id the listener expects. getuid() + 1 never matches this
    // process, so the hand-over is refused.
    ASSERT_TRUE(listener.Start(first.SocketPath(), received.Handler(), getuid() + 1));
    EXPECT_EQ(HandOver(first.SocketPath(), "/data/x.nzb"), HandOverResult::Refused);
    EXPECT_TRUE(received.Texts().empty());
}

TEST_F(InstanceThreads, NobodyListeningTimesOutAfterTheWholeWait) {
    // The lock is held, but nothing listens yet. The sender keeps retrying until the fake clock
    // shows the whole timeout spent.
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);  // started, not yet listening
    FakeClock clock;
    EXPECT_EQ(HandOver(first.SocketPath(), "/data/x.nzb", kHandOverTimeout, clock.Clock()), HandOverResult::TimedOut);
    EXPECT_EQ(clock.paused, kHandOverTimeout);
}

TEST_F(InstanceThreads, StartDuringTheFirstInstancesStartUpIsHandedOverOnceItListens) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    Received received;
    InstanceListener listener;
    FakeClock clock;
    // The listener starts during the sender's first wait, so a later attempt within the timeout is
    // delivered.
    clock.onFirstPause = [&] { ASSERT_TRUE(listener.Start(first.SocketPath(), received.Handler())); };
    EXPECT_EQ(HandOver(first.SocketPath(), "/data/x.nzb", kHandOverTimeout, clock.Clock()), HandOverResult::Delivered);
    EXPECT_EQ(received.Texts(), std::vector<std::string>{"/data/x.nzb"});
}

// The window takes handed-over files on its own thread, later. When it closes first, the files
// that later starts were told had arrived are still there for the close to import, and no start
// is told its file arrived once the close has stopped the receiver.
TEST_F(InstanceThreads, FilesHandedOverBeforeTheCloseAreKeptForIt) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    HandOverReceiver receiver;
    std::atomic<int> nudges{0};
    // The callback counts one nudge for each file that arrives; the files wait in the receiver
    // until they are taken.
    ASSERT_TRUE(receiver.Start(first.SocketPath(), [&] { ++nudges; }));  // the UI thread never gets to them

    EXPECT_EQ(HandOver(first.SocketPath(), "/data/a.nzb"), HandOverResult::Delivered);
    EXPECT_EQ(HandOver(first.SocketPath(), "/data/b.nzb"), HandOverResult::Delivered);
    EXPECT_EQ(nudges.load(), 2);
    EXPECT_EQ(receiver.StopAndTakeRest(), (std::vector<std::string>{"/data/a.nzb", "/data/b.nzb"}));

    FakeClock clock;
    // After the stop nothing listens, so the sender spends its one-second budget and c.nzb is
    // never queued.
    EXPECT_EQ(HandOver(first.SocketPath(), "/data/c.nzb", 1s, clock.Clock()), HandOverResult::TimedOut);
    EXPECT_TRUE(receiver.StopAndTakeRest().empty());
}

TEST_F(InstanceThreads, WaitingFilesAreTakenOnce) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    HandOverReceiver receiver;
    ASSERT_TRUE(receiver.Start(first.SocketPath(), [] {}));
    EXPECT_EQ(HandOver(first.SocketPath(), "/data/a.nzb"), HandOverResult::Delivered);
    EXPECT_EQ(receiver.TakeWaiting(), std::vector<std::string>{"/data/a.nzb"});
    EXPECT_EQ(HandOver(first.SocketPath(), ""), HandOverResult::Delivered);
    // TakeWaiting already removed a.nzb, so only the later empty text is left.
    EXPECT_EQ(receiver.StopAndTakeRest(), std::vector<std::string>{""});
}

// A later start while the running instance closes: it has stopped listening but holds the lock
// until it ends. The later start then takes its place instead of giving up.
TEST_F(InstanceThreads, StartDuringTheFirstInstancesCloseTakesItsPlaceOnceItEnds) {
    auto closing = std::make_unique<InstanceLock>(folder);
    ASSERT_EQ(closing->Acquire(), InstanceLock::Result::Acquired);
    int tries = 0;
    // HandOver calls this between its attempts. It succeeds only once the closing instance has
    // released the lock.
    auto takeOver = [&] {
        ++tries;
        return first.Acquire() == InstanceLock::Result::Acquired;
    };
    FakeClock clock;
    clock.onFirstPause = [&] { closing.reset(); };  // the running instance ends
    EXPECT_EQ(HandOver(first.SocketPath(), "/data/x.nzb", kHandOverTimeout, clock.Clock(), takeOver),
              HandOverResult::TookOver);
    EXPECT_EQ(tries, 2);  // refused while the instance ran, taken once it had ended
    // The fixture's lock now holds the folder, so any further start finds it taken.
    InstanceLock third(folder);
    EXPECT_EQ(third.Acquire(), InstanceLock::Result::HeldByOther);
}

TEST_F(InstanceThreads, ReceiverThatNeverAnswersTimesOut) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    sockaddr_un address{};
    ASSERT_TRUE(MakeUnixAddress(first.SocketPath(), address));
    const int hung = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A socket that accepts connections into its backlog but never accepts one, and so never
    // answers.
    ASSERT_EQ(bind(hung, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(hung, 1), 0);  // listens, never accepts
    EXPECT_EQ(HandOver(first.SocketPath(), "/data/x.nzb", 0ms), HandOverResult::TimedOut);
    close(hung);
}

TEST_F(InstanceThreads, StaleSocketFileIsReplaced) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    // A plain file left where the socket belongs. Start must replace it, and Stop must remove the
    // socket file again.
    ASSERT_TRUE(WriteFile(first.SocketPath(), "left over by a crash"));
    Received received;
    InstanceListener listener;
    ASSERT_TRUE(listener.Start(first.SocketPath(), received.Handler()));
    EXPECT_EQ(HandOver(first.SocketPath(), "/x.nzb"), HandOverResult::Delivered);
    listener.Stop();
    EXPECT_FALSE(FileExists(first.SocketPath()));
}

TEST_F(InstanceThreads, TheSocketIsPrivateAndTheFileMaskIsLeftAlone) {
    ASSERT_EQ(first.Acquire(), InstanceLock::Result::Acquired);
    // This call goes through the replacement above. The flag is reset afterwards, so only calls
    // made by Start can set it.
    const mode_t saved = umask(0);
    maskChanged = false;
    Received received;
    InstanceListener listener;
    ASSERT_TRUE(listener.Start(first.SocketPath(), received.Handler()));
    EXPECT_FALSE(maskChanged.load());
    umask(saved);
    struct stat info{};
    ASSERT_EQ(stat(first.SocketPath().c_str(), &info), 0);
    // With a mask of 0, the socket still ends up readable and writable by its owner only, and
    // Start did not change the mask to get there.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(HandOver(first.SocketPath(), "/x.nzb"), HandOverResult::Delivered);
}

TEST_F(InstanceThreads, FolderThatOthersCanEnterIsRefused) {
    const std::string shared = temp.root() + "/shared";
    // A folder that others may enter is refused, and the error names 0700. A symlink to a private
    // folder is refused as well.
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    InstanceLock lock(shared);
    EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Failed);
    EXPECT_NE(lock.error().find("0700"), std::string::npos);

    const std::string link = temp.root() + "/link";
    const std::string target = temp.root() + "/private";
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    InstanceLock linked(link);
    EXPECT_EQ(linked.Acquire(), InstanceLock::Result::Failed);
}

// An absolute XDG_RUNTIME_DIR gives "<dir>/morlavintex/". A relative value falls back to a
// per-user folder under /tmp. The variable is restored, or unset, at the end.
TEST(InstanceFolder, FollowsXdgRuntimeDir) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(InstanceLock::DefaultFolder(), "/run/user/1000/morlavintex/");
    setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_EQ(InstanceLock::DefaultFolder(), "/tmp/morlavintex-" + std::to_string(getuid()) + "/");
    if (saved)
        setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}
