// The queue, the log and the downloaded files survive the download being killed at any moment.
// download_bench runs in a child process on one data folder against a slow fake news server
// serving a 200 MB NZB, and is killed with SIGKILL at a random moment, round after round. After
// each kill both databases must pass SQLite's integrity check and every file of the NZB must be
// in exactly one of the queue and the log; then the next round starts on what the kill left. A
// last run finishes the queue: every file is then whole and byte-identical, with no second copy
// beside it (the runs give every new file a name of its own, as RenameExisting does).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCore.h"
#include "store/OpenGroups.h"
#include "support/FakeNntpServer.h"
#include "support/GroupRows.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"
#include "support/SampleEncoders.h"
#include "support/SampleNzb.h"
#include "support/TempDataDir.h"

namespace {
constexpr int kRounds = 20;
// 200 MB in 400 files of two parts: the first part of each file is its own, the second comes
// from a small pool (the server keeps 20 MB rather than 200). Every file completes in a few
// tenths of a second, so kills fall before, inside and between the moves to the log.
constexpr int kFiles = 400;
constexpr size_t kHeadBytes = 20000;
constexpr size_t kPoolBytes = 480000;
constexpr size_t kPoolSize = 8;
// The server waits this long before each reply: the whole NZB takes some ten seconds on 8 slots,
// more than the rounds' kills leave it, so that every round has downloads in flight.
constexpr int64_t kReplyDelayMs = 100;
constexpr int kLatestKillMs = 1000;
constexpr auto kLastRunLimit = std::chrono::minutes(3);
constexpr const char* kGroup = "alt.binaries.crash";

std::string FileName(int file) {
    char name[32];
    std::snprintf(name, sizeof name, "crash%03d.bin", file + 1);
    return name;
}

// The files of the NZB, posted to the server, and their bytes for the comparison at the end.
class CrashSample {
public:
    explicit CrashSample(FakeNntpServer& server) {
        server.AddGroup(kGroup);
        const size_t fileBytes = kHeadBytes + kPoolBytes;
        std::vector<std::shared_ptr<const std::string>> poolBodies;
        for (size_t i = 0; i < kPoolSize; ++i) {
            pool.push_back(FastRandomBytes(kPoolBytes, 1000 + i));
            poolBodies.push_back(std::make_shared<const std::string>(
                ServerText(YencPart(pool.back(), "pool.bin", 2, 2, fileBytes, kHeadBytes))));
        }
        int64_t number = 0;
        for (int file = 0; file < kFiles; ++file) {
            const std::string name = FileName(file);
            const std::string subject = "\"" + name + "\" yEnc";
            nzb.AddFile(subject + " (1/2)", kGroup);
            for (int part = 1; part <= 2; ++part) {
                FakeArticle article;
                article.messageId = "<" + name + "." + std::to_string(part) + "@crash>";
                article.group = kGroup;
                article.number = ++number;
                article.subject = subject + " (" + std::to_string(part) + "/2)";
                article.sharedBody = part == 1 ? std::make_shared<const std::string>(ServerText(
                                                     YencPart(Head(file), name, 1, 2, fileBytes, 0)))
                                               : poolBodies[static_cast<size_t>(file) % kPoolSize];
                nzb.AddSegment(static_cast<int64_t>(article.sharedBody->size()), part, article.messageId);
                server.AddArticle(std::move(article));
            }
        }
    }

    std::string NzbText() const { return nzb.Text(); }
    std::string Original(int file) const { return Head(file) + pool[static_cast<size_t>(file) % kPoolSize]; }

private:
    static std::string Head(int file) { return FastRandomBytes(kHeadBytes, static_cast<uint64_t>(file) + 1); }

    std::vector<std::string> pool;
    NzbWriter nzb;
};

// download_bench in a child process, its output in a file.
class BenchRun {
public:
    BenchRun(const std::vector<std::string>& arguments, const std::string& outputFile) {
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid = fork();
        if (pid == 0) {
            // Only async-signal-safe calls from here on: this process has the server's threads.
            if (output >= 0) {
                dup2(output, STDOUT_FILENO);
                dup2(output, STDERR_FILENO);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (output >= 0) close(output);
    }
    ~BenchRun() {
        if (pid > 0 && !ended) Kill();
    }

    bool Started() const { return pid > 0; }
    void Kill() {
        kill(pid, SIGKILL);
        Reap(0);
    }
    // Waits for the end; false when it has not ended within `limit` (it is killed then).
    bool WaitFor(std::chrono::steady_clock::duration limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Reap(WNOHANG)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                Kill();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    bool ExitedWith(int code) const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == code; }

private:
    bool Reap(int options) {
        if (ended) return true;
        if (waitpid(pid, &status, options) != pid) return false;
        ended = true;
        return true;
    }

    pid_t pid = -1;
    int status = 0;
    bool ended = false;
};

// One database file as a kill left it, opened read-only so that the check changes nothing the
// next run recovers.
class Database {
public:
    explicit Database(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(handle);
            handle = nullptr;
        }
    }
    ~Database() { sqlite3_close(handle); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool IsOpen() const { return handle != nullptr; }
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(handle);
            return rows;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                const auto* text = sqlite3_column_text(stmt, column);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* handle = nullptr;
};

// Where each file of the NZB is: its state in the queue and in the log (0 where it is not).
struct Whereabouts {
    int queued = 0;
    int logged = 0;
};

class CrashSafety : public testing::Test {
protected:
    void SetUp() override {
#ifndef DOWNLOAD_BENCH_PROGRAM
        GTEST_SKIP() << "built without the bench programs";
#endif
        FakeConnectionScript slow;
        slow.replyDelayMs = kReplyDelayMs;
        server.SetDefaultScript(slow);
        ImportTheNzb();
    }
    void TearDown() override { OpenGroups().Clear(); }

    // The queue as an import leaves it, made here once, so that every round runs on one queue.
    void ImportTheNzb() {
        const std::string nzbPath = temp.root() + "/crash.nzb";
        ASSERT_TRUE(WriteFile(nzbPath, sample.NzbText()));
        RecordingUiPort ui;
        AppCore core(ui, std::make_unique<MemoryPasswordStore>());
        core.settings.m_BaseDir = out;
        ASSERT_EQ(core.OpenQueueAndLog(), 1);
        core.ImportNZB(nzbPath);
        for (const Attachment& row : ListedRows(*core.m_queue)) ids.insert(row.Id);
        core.CloseDatabases();
        OpenGroups().Clear();
        ASSERT_EQ(ids.size(), static_cast<size_t>(kFiles)) << ::testing::PrintToString(ui.messages());
    }

    std::unique_ptr<BenchRun> StartBench() {
#ifdef DOWNLOAD_BENCH_PROGRAM
        return std::make_unique<BenchRun>(
            std::vector<std::string>{DOWNLOAD_BENCH_PROGRAM, "--server", "127.0.0.1:" + std::to_string(server.port()),
                                     "--out", out, "--data", temp.root(), "--slots", "8", "--rename-existing"},
            temp.root() + "/bench-output.txt");
#else
        return nullptr;
#endif
    }

    // Both files pass the integrity check, and every file of the NZB is in the queue or in the
    // log and not in both, but for a finished row still in the queue (state 5 or 6): a move cut
    // between its log write and its removal from the queue, which the next start finishes.
    // Counts those in `movesCut`.
    void ExpectEveryFileInOnePlace(int& movesCut) {
        std::map<std::string, Whereabouts> where;
        for (const char* name : {"queue", "log"}) {
            SCOPED_TRACE(name);
            Database database(temp.dataDir() + name + ".db");
            ASSERT_TRUE(database.IsOpen());
            EXPECT_EQ(database.Rows("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
            // Every row kept its parts: a file is never stored or removed half.
            EXPECT_EQ(database.Rows("SELECT Id FROM attachments WHERE parts != "
                                    "(SELECT COUNT(*) FROM messages WHERE attachment=attachments.Id)"),
                      (std::vector<std::vector<std::string>>{}));
            for (const auto& row : database.Rows("SELECT Id, state FROM attachments")) {
                EXPECT_EQ(ids.count(row[0]), 1u) << "a row not of the NZB: " << row[0];
                (std::string(name) == "queue" ? where[row[0]].queued : where[row[0]].logged) = std::stoi(row[1]);
            }
        }
        for (const std::string& id : ids) {
            const Whereabouts& place = where[id];
            if (place.queued && place.logged) {
                EXPECT_TRUE(place.queued == STATE_DOWNLOADED || place.queued == STATE_FAILED)
                    << id << " is in the queue (state " << place.queued << ") and in the log";
                ++movesCut;
            } else {
                EXPECT_TRUE(place.queued || place.logged) << id << " is lost";
            }
            if (place.queued) {
                EXPECT_TRUE(place.queued == STATE_QUEUED || place.queued == STATE_DOWNLOADING ||
                            place.queued == STATE_DOWNLOADED || place.queued == STATE_FAILED)
                    << id << " state " << place.queued;
            }
            if (place.logged) {
                EXPECT_EQ(place.logged, STATE_DOWNLOADED) << id;
            }
        }
    }

    TempDataDir temp;
    std::string out = temp.root() + "/downloads";
    FakeNntpServer server;
    CrashSample sample{server};
    std::set<std::string> ids;
};

TEST_F(CrashSafety, KillsAtRandomMomentsLoseNothingAndLeaveNoSecondCopy) {
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(0, kLatestKillMs);
    int movesCut = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto run = StartBench();
        ASSERT_TRUE(run->Started());
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        run->Kill();
        ExpectEveryFileInOnePlace(movesCut);
        if (HasFailure()) return;
    }
    RecordProperty("moves_cut", movesCut);

    auto last = StartBench();
    ASSERT_TRUE(last->WaitFor(kLastRunLimit)) << "the last run did not end";
    EXPECT_TRUE(last->ExitedWith(0)) << ReadFile(temp.root() + "/bench-output.txt");
    int unused = 0;
    ExpectEveryFileInOnePlace(unused);
    Database queue(temp.dataDir() + "queue.db");
    EXPECT_EQ(queue.Rows("SELECT COUNT(*) FROM attachments"), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(queue.Rows("SELECT COUNT(*) FROM partial_files"), (std::vector<std::vector<std::string>>{{"0"}}));

    const std::string folder = out + "/" + kGroup + "/crash/";
    std::vector<std::string> expected;
    for (int file = 0; file < kFiles; ++file) expected.push_back(FileName(file));
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
        if (!entry.is_directory()) found.push_back(entry.path().lexically_relative(folder).string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << "missing files or second copies";
    for (int file = 0; file < kFiles; ++file)
        EXPECT_TRUE(ReadFile(folder + FileName(file)) == sample.Original(file)) << FileName(file) << " differs";
}
}  // namespace
