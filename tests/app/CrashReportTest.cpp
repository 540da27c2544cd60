#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/CrashHandler.h"
#include "app/CrashReportOffer.h"
#include "app/DesktopOpener.h"
#include "store/DataDir.h"
#include "store/Newsserver.h"
#include "support/EnvOverride.h"
#include "support/TempDataDir.h"

namespace {
// The same secret is put in a heap string and in the environment, so the report check catches a
// leak from either place.
const char* const kSeededPassword = "Seeded-Pa55word-7f3a91";

// A data folder with the crash handler's report paths.
struct CrashFolder {
    TempDataDir temp;
    // dir is built from temp, so temp must stay declared above it: members are initialised in
    // declaration order.
    std::string dir = temp.dataDir();
    // The folder is created owner-only before any crash writes into it.
    CrashFolder() { EXPECT_TRUE(CreateDirectories(dir, 0700)); }
    std::string Report() const { return dir + CrashHandler::kReportName; }
    // The tests expect only Report to remain after a crash; a Part file must be gone by then.
    std::string Part() const { return dir + CrashHandler::kPartName; }
};

// The password sits in memory (a server record) and in the environment while the thread dies.
void CrashOnWorker(const std::string& dir, void (*crash)()) {
    // The last argument 1 overwrites any value already set, so the variable always holds the
    // seeded secret.
    setenv("MORLAVINTEX_TEST_SECRET", kSeededPassword, 1);
    Newsserver server;
    server.password = kSeededPassword;
    // The handler is installed before the worker starts; the build number given here must come
    // back as the report's "build" line.
    CrashHandler::Install(dir, 20260207.10);
    std::thread worker([crash] {
        // The worker registers itself before it crashes, and the report must then carry a "thread"
        // line.
        CrashHandler::RegisterThread();
        crash();
    });
    worker.join();
    // A crash that returned would end here with an exit status, which fails KilledBySignal;
    // reading the password keeps the server record alive until then.
    std::exit(server.password.size() > 0 ? 0 : 1);  // not reached
}

void NullWrite() {
    // Both the pointer and its target are volatile so the null store cannot be dropped or folded
    // away.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Recursion that the compiler can neither flatten nor turn into a loop.
int Deeper(int depth) {
    volatile int level = depth;
    if (level < 0) return 0;  // never: the depth only grows
    // The 512-byte volatile frame makes each call use real stack, so the overflow comes after few
    // calls.
    volatile char frame[512];
    frame[level % sizeof frame] = static_cast<char>(level);
    // frame[0] is read after the call returns, so the call cannot become a tail call.
    return Deeper(level + 1) + frame[0];
}
void OverflowStack() { Deeper(0); }

// The exception's text is the secret: the report may name its type but must not hold its text.
void ThrowUncaught() { throw std::runtime_error(kSeededPassword); }

// signalLine changes from test to test; the lines that start with "\n" must begin a line of the
// report.
void ExpectCompleteReport(const CrashFolder& folder, const std::string& signalLine) {
    ASSERT_TRUE(FileExists(folder.Report())) << "no complete report";
    EXPECT_FALSE(FileExists(folder.Part()));
    struct stat info{};
    ASSERT_EQ(stat(folder.Report().c_str(), &info), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for anyone
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string report = ReadFile(folder.Report());
    for (const std::string& expected : {std::string("Morlavintex crash report\n"), std::string("build 20260207.10\n"),
                                        signalLine, std::string("\nthread "), std::string("\nload address 0x"),
                                        std::string("\nbacktrace:\n"), std::string("\nend of report\n")})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << " missing in:\n" << report;
    // Neither the secret's value nor the name of the variable that held it may appear.
    EXPECT_EQ(report.find(kSeededPassword), std::string::npos) << report;
    EXPECT_EQ(report.find("MORLAVINTEX_TEST_SECRET"), std::string::npos);
}
}  // namespace

TEST(CrashReportDeath, SegfaultOnAWorkerLeavesACompleteReport) {
    CrashFolder folder;
    // EXPECT_EXIT runs the crash in a child process; the parent sees only the files it left.
    EXPECT_EXIT(CrashOnWorker(folder.dir, NullWrite), testing::KilledBySignal(SIGSEGV), "");
    ExpectCompleteReport(folder, "signal 11 (SIGSEGV)");
    // The null write has to be reported with its faulting address, 0x0.
    EXPECT_NE(ReadFile(folder.Report()).find("\naddress 0x0\n"), std::string::npos);
}

TEST(CrashReportDeath, StackOverflowOnAWorkerLeavesACompleteReport) {
    CrashFolder folder;
    // An overflowed stack also ends in SIGSEGV, and its report must be just as complete.
    EXPECT_EXIT(CrashOnWorker(folder.dir, OverflowStack), testing::KilledBySignal(SIGSEGV), "");
    ExpectCompleteReport(folder, "signal 11 (SIGSEGV)");
}

TEST(CrashReportDeath, UncaughtExceptionAbortsWithItsTypeButNotItsText) {
    CrashFolder folder;
    // An uncaught exception goes through std::terminate to abort, hence SIGABRT rather than
    // SIGSEGV.
    EXPECT_EXIT(CrashOnWorker(folder.dir, ThrowUncaught), testing::KilledBySignal(SIGABRT), "");
    ExpectCompleteReport(folder, "signal 6 (SIGABRT)");
    EXPECT_NE(ReadFile(folder.Report()).find("std::terminate: uncaught exception of type std::runtime_error"),
              std::string::npos);
}

TEST(CrashReportDeath, ALaterCrashReplacesTheReport) {
    CrashFolder folder;
    // An earlier report and a half-written file are both planted; after the crash neither may
    // survive as it was.
    ASSERT_TRUE(WriteFile(folder.Report(), "an earlier report"));
    ASSERT_TRUE(WriteFile(folder.Part(), "a half-written one"));
    EXPECT_EXIT(CrashOnWorker(folder.dir, NullWrite), testing::KilledBySignal(SIGSEGV), "");
    ExpectCompleteReport(folder, "signal 11 (SIGSEGV)");
}

namespace {
struct OfferFixture {
    CrashFolder folder;
    std::vector<std::vector<std::string>> ran;
    std::vector<std::string> opened;
    // The stub runner returns status, so each test can act out an exit code of the mail program.
    int status = 0;

    CrashReportOffer Offer(const std::string& address) {
        return CrashReportOffer(
            folder.dir, address, 20260207.10,
            [this](const std::vector<std::string>& argv) {
                ran.push_back(argv);
                return status;
            },
            [this](const std::string& path) {
                opened.push_back(path);
                return true;
            });
    }
    void PlantReport() { EXPECT_TRUE(WriteFile(folder.Report(), "Morlavintex crash report\n")); }
};
}  // namespace

TEST(CrashReportOffer, OnlyACompleteReportIsOffered) {
    OfferFixture fixture;
    CrashReportOffer offer = fixture.Offer("crash@example.org");
    EXPECT_FALSE(offer.HasReport());
    ASSERT_TRUE(WriteFile(fixture.folder.Part(), "half"));
    EXPECT_FALSE(offer.HasReport());
    // Respond returns the text to show the user; an empty string means there is nothing to tell.
    EXPECT_EQ(offer.Respond(Answer::Yes), "");
    EXPECT_TRUE(fixture.ran.empty());
    fixture.PlantReport();
    EXPECT_TRUE(offer.HasReport());
}

TEST(CrashReportOffer, YesMailsTheReportAsOneArgumentVector) {
    OfferFixture fixture;
    fixture.PlantReport();
    // Two addresses joined by "; " must reach the mail program as two separate arguments.
    CrashReportOffer offer = fixture.Offer("crash@example.org; second@example.org");
    EXPECT_EQ(offer.Question(),
              "Sorry, Morlavintex crashed, would you like to send an error report to crash@example.org; "
              "second@example.org?\nIt really helps! Please always use the latest version of Morlavintex.\n"
              "As a last resort you can try to delete the '" + fixture.folder.dir + "' directory.");
    EXPECT_EQ(offer.Respond(Answer::Yes), "");
    // Yes attaches the report under its "-crash-reported" name, and HasReport is then false, so
    // the question comes only once.
    const std::string sent = fixture.folder.dir + "Morlavintex-crash-reported.txt";
    ASSERT_EQ(fixture.ran.size(), 1u);
    EXPECT_EQ(fixture.ran[0],
              (std::vector<std::string>{"xdg-email", "--subject", "Morlavintex build 20260207.10 error report",
                                        "--attach", sent, "crash@example.org", "second@example.org"}));
    EXPECT_TRUE(FileExists(sent));
    EXPECT_FALSE(offer.HasReport()) << "asked once";
}

TEST(CrashReportOffer, MailFailuresAreTold) {
    // Statuses -1 and 3 mean the mail program could not be loaded; 1 and 4 mean it failed to send.
    const struct {
        int status;
        const char* message;
    } cases[] = {{-1, "Unable to load mail system support."},
                 {3, "Unable to load mail system support."},
                 {4, "Send Mail failed to send message."},
                 {1, "Send Mail failed to send message."}};
    for (const auto& c : cases) {
        OfferFixture fixture;
        fixture.PlantReport();
        fixture.status = c.status;
        EXPECT_EQ(fixture.Offer("crash@example.org").Respond(Answer::Yes), c.message) << c.status;
    }
}

TEST(CrashReportOffer, MissingXdgEmailCannotLoadMailSupport) {
    OfferFixture fixture;
    fixture.PlantReport();
    // PATH points only at the empty temp root, so the real RunProgram cannot find xdg-email.
    EnvOverride path("PATH", fixture.folder.temp.root());
    CrashReportOffer offer(fixture.folder.dir, "crash@example.org", 20260207.10, RunProgram, nullptr);
    EXPECT_EQ(offer.Respond(Answer::Yes), "Unable to load mail system support.");
}

TEST(CrashReportOffer, NoDeletesTheReport) {
    OfferFixture fixture;
    fixture.PlantReport();
    CrashReportOffer offer = fixture.Offer("crash@example.org");
    // No removes the report without running anything, and returns no message.
    EXPECT_EQ(offer.Respond(Answer::No), "");
    EXPECT_FALSE(FileExists(fixture.folder.Report()));
    EXPECT_TRUE(fixture.ran.empty());
    EXPECT_FALSE(offer.HasReport());
}

TEST(CrashReportOffer, WithoutAnAddressTheQuestionNamesTheFileAndYesOpensIt) {
    OfferFixture fixture;
    fixture.PlantReport();
    // With an empty address the question names the report's file instead of offering to send it,
    // and Yes hands the renamed copy to the opener.
    CrashReportOffer offer = fixture.Offer("");
    EXPECT_NE(offer.Question().find("'" + fixture.folder.Report() + "'"), std::string::npos) << offer.Question();
    EXPECT_EQ(offer.Question().find("send"), std::string::npos);
    EXPECT_EQ(offer.Respond(Answer::Yes), "");
    EXPECT_TRUE(fixture.ran.empty());
    EXPECT_EQ(fixture.opened, std::vector<std::string>{fixture.folder.dir + "Morlavintex-crash-reported.txt"});
}
