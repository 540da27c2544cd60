/*
 * Exercises the news-server search behind the setup pages: candidate host names from the typed
 * host and from reverse names of route-table gateways, the greeting-and-probe exchange with a fake
 * NNTP server, login handling, time limits, stopping and TLS certificate checks. Each detection
 * reports through four callbacks, which PageRecorder turns into lists kept under one mutex, and a
 * test blocks in WaitForOutcome until the n-th outcome arrives. ConfigFor points both ports at the
 * fake server, tries the typed host alone unless guesses are set, and records pauses instead of
 * sleeping. Servers() holds what a Next search recorded; AutoSearch and guessed hosts leave it
 * empty.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/TlsContext.h"
#include "options/DeadlineLookup.h"
#include "options/GroupListRetrieval.h"
#include "options/ServerCandidates.h"
#include "options/ServerDetection.h"
#include "options/StopSignal.h"
#include "store/Groups.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"
#include "support/TestCertificates.h"

using namespace std::chrono_literals;

namespace {
// Records what a search tells the page, and lets the test wait for its end.
struct PageRecorder {
    // Guards every list and the counter below, because the callbacks fire on the search's thread
    // while the test thread reads.
    std::mutex lock;
    // Signalled once per outcome so WaitForOutcome wakes as soon as the search it waits for has
    // ended.
    std::condition_variable ended;
    std::vector<std::string> statuses;
    std::vector<std::string> connected;
    int loginRequests = 0;
    std::vector<ServerDetection::Outcome> outcomes;
    std::vector<std::chrono::milliseconds> pauses;

    // The four callbacks, in order: status text, connected host, login request and final outcome;
    // each takes the lock before touching shared state.
    ServerDetection::Events Events() {
        return {[this](const std::string& text) { Add(statuses, text); },
                [this](const std::string& host) { Add(connected, host); },
                [this] {
                    std::lock_guard guard(lock);
                    ++loginRequests;
                },
                [this](const ServerDetection::Outcome& outcome) {
                    std::lock_guard guard(lock);
                    outcomes.push_back(outcome);
                    // Notifies under the lock after the push, so a waiter's predicate always sees
                    // the new outcome's count.
                    ended.notify_all();
                }};
    }
    template <typename T>
    void Add(std::vector<T>& list, const T& value) {
        std::lock_guard guard(lock);
        list.push_back(value);
    }
    // Waits for the n-th finished search. The guard only keeps a broken stop from hanging the run.
    ServerDetection::Outcome WaitForOutcome(size_t n = 1) {
        std::unique_lock guard(lock);
        EXPECT_TRUE(ended.wait_for(guard, 60s, [&] { return outcomes.size() >= n; })) << "the search did not end";
        return outcomes.size() >= n ? outcomes[n - 1] : ServerDetection::Outcome{};
    }
    bool SawStatus(const std::string& text) {
        std::lock_guard guard(lock);
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    }
    std::string LastStatus() {
        std::lock_guard guard(lock);
        return statuses.empty() ? "" : statuses.back();
    }
};

// A detection that tries only the typed host on the fake server's port, with recorded pauses.
ServerDetection::Config ConfigFor(const FakeNntpServer& server, PageRecorder& page) {
    ServerDetection::Config config;
    config.plainPort = server.port();
    config.tlsPort = server.port();
    // An engaged but empty guess list means no guessed hosts, so each search tries just the typed
    // host.
    config.guesses.emplace();  // the typed host only
    // Pauses are recorded, not slept, so the tests run quickly and can compare the exact durations
    // asked for.
    config.pause = [&page](std::chrono::milliseconds duration) { page.Add(page.pauses, duration); };
    return config;
}

bool AnyAuthinfo(const FakeNntpServer& server) {
    for (const auto& connection : server.Commands())
        for (const std::string& command : connection)
            if (command.rfind("AUTHINFO", 0) == 0 || command.rfind("authinfo", 0) == 0) return true;
    return false;
}

ServerDetection::Request Typed(const std::string& host, const std::string& user = "", bool ssl = false) {
    // A password is filled in only when a user name is given, so tests can later check it never
    // leaks into statuses.
    return {host, user, user.empty() ? "" : "s3cret-typed-password", ssl};
}
}  // namespace

// A gateway name yields news and nntp under each parent domain above the public suffix: co.uk and
// blogspot.com stop the climb, a single-label name gives nothing, and names with a space or a line
// break, or empty, give no candidates.
TEST(ServerCandidates, GatewayNamesStayBelowThePublicSuffix) {
    const std::map<std::string, std::vector<std::string>> cases = {
        {"gw.dsl.example.net", {"news.dsl.example.net", "nntp.dsl.example.net", "news.example.net", "nntp.example.net"}},
        {"a.b.c.d", {"news.b.c.d", "nntp.b.c.d", "news.c.d", "nntp.c.d"}},
        {"gw.isp.co.uk", {"news.isp.co.uk", "nntp.isp.co.uk"}},
        {"router.lan", {}},
        {"my.blog.blogspot.com", {"news.blog.blogspot.com", "nntp.blog.blogspot.com"}},
        {"bad name.example.net", {}},
        {"gw.example.net\r\nQUIT", {}},
        {"", {}},
    };
    for (const auto& [gateway, expected] : cases) EXPECT_EQ(GatewayCandidates(gateway), expected) << gateway;
    // With nothing typed, the first candidates are the bare names news and nntp; a typed host is
    // put ahead of them.
    EXPECT_EQ(FirstCandidates(""), (std::vector<std::string>{"news", "nntp"}));
    EXPECT_EQ(FirstCandidates("typed.example.org"), (std::vector<std::string>{"typed.example.org", "news", "nntp"}));
}

// Only the first default gateway of each interface is reverse-looked-up, in table order: the
// second eth0 route is skipped and the garbage line is ignored, so three addresses are looked up.
TEST(ServerCandidates, ComeFromTheFirstGatewayOfEachInterfaceInTableOrder) {
    TempDataDir temp;
    const std::string table = temp.root() + "/route";
    ASSERT_TRUE(WriteFile(table,
                          "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                          "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                          "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                          "wlan0\t00000000\tFE01000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                          "eth0\t00000000\t0201A8C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
                          "tun0\t00000000\t0A000000\t0003\t0\t0\t50\t00000000\t0\t0\t0\n"
                          "garbage line\n"));
    std::vector<std::string> looked;
    ServerDetection::Config config;
    config.routeTable = table;
    config.reverseName = [&looked](const std::string& address) -> std::optional<std::string> {
        looked.push_back(address);
        if (address == "192.168.1.1") return "gw.dsl.example.net";
        if (address == "10.0.1.254") return "gw.isp.co.uk";
        // The third address has no reverse name, so nothing follows the isp.co.uk candidates in
        // the expected list.
        return std::nullopt;  // no reverse name: adds nothing
    };
    // Empty events: only Candidates is called here, and it starts no search.
    ServerDetection detection(config, {});
    EXPECT_EQ(detection.Candidates("typed"),
              (std::vector<std::string>{"typed", "news", "nntp", "news.dsl.example.net", "nntp.dsl.example.net",
                                        "news.example.net", "nntp.example.net", "news.isp.co.uk", "nntp.isp.co.uk"}));
    EXPECT_EQ(looked, (std::vector<std::string>{"192.168.1.1", "10.0.1.254", "0.0.0.10"}));

    // An unreadable route table gives no gateway candidates, leaving just the first candidates.
    config.routeTable = temp.root() + "/missing";
    ServerDetection noTable(config, {});
    EXPECT_EQ(noTable.Candidates(""), (std::vector<std::string>{"news", "nntp"}));
}

TEST(ServerDetection, GreetingThenNoSuchGroupIsFoundWithoutAnyLogin) {
    FakeNntpServer server;
    PageRecorder page;
    ServerDetection detection(ConfigFor(server, page), page.Events());
    ASSERT_TRUE(detection.Start(Typed("127.0.0.1", "someone"), ServerDetection::Purpose::AutoSearch));
    const ServerDetection::Outcome outcome = page.WaitForOutcome();
    EXPECT_TRUE(outcome.found);
    EXPECT_EQ(outcome.host, "127.0.0.1");
    EXPECT_EQ(page.statuses.front(), "Detecting newsserver...");
    EXPECT_TRUE(page.SawStatus("Please wait. Trying: 127.0.0.1"));
    EXPECT_TRUE(page.SawStatus("Got response: 200 Morlavintex test server ready"));
    EXPECT_TRUE(page.SawStatus("Got response: 411 No such group alt.test"));
    EXPECT_EQ(page.LastStatus(), "Newsserver detected! Click next to continue.");
    EXPECT_EQ(page.connected, std::vector<std::string>{"127.0.0.1"});
    // One 500 ms pause before the try, then 2 s after each of the two replies, the greeting and
    // the probe answer.
    EXPECT_EQ(page.pauses, (std::vector<std::chrono::milliseconds>{500ms, 2000ms, 2000ms}));
    ASSERT_EQ(server.Commands().size(), 1u);
    // A single connection whose first command is the lowercase group probe; a 411 reply to it
    // counts as a found server.
    EXPECT_EQ(server.Commands()[0].front(), "group alt.test");
    EXPECT_FALSE(AnyAuthinfo(server));
    EXPECT_TRUE(detection.Servers().empty()) << "Auto Search records nothing";
}

// Only 200 and 201 greetings are accepted, a probe reply has to start with a code, and a
// connection closed right after the greeting is refused.
TEST(ServerDetection, RefusedGreetingsAndRepliesWithoutCode) {
    FakeConnectionScript posting201, busy400, greeting299, noCodeProbe, closing;
    posting201.greeting = "201 no posting";
    busy400.greeting = "400 too busy";
    greeting299.greeting = "299 odd";
    noCodeProbe.replies["GROUP"] = "what?";
    closing.closeAfterGreeting = true;
    const struct {
        const char* name;
        FakeConnectionScript script;
        bool found;
    } cases[] = {
        {"201 greets", posting201, true},
        {"400 refuses", busy400, false},
        {"only 200 and 201 greet", greeting299, false},
        {"a probe reply without a code refuses", noCodeProbe, false},
        {"closed after the greeting", closing, false},
    };
    for (const auto& c : cases) {
        FakeNntpServer server;
        server.SetDefaultScript(c.script);
        PageRecorder page;
        ServerDetection detection(ConfigFor(server, page), page.Events());
        ASSERT_TRUE(detection.Start(Typed("127.0.0.1"), ServerDetection::Purpose::AutoSearch));
        EXPECT_EQ(page.WaitForOutcome().found, c.found) << c.name;
        EXPECT_EQ(page.LastStatus(), c.found ? ServerDetection::kFound : ServerDetection::kNotFound) << c.name;
    }
}

// A 480 reply to the probe with no user typed asks the page for a login once and records nothing.
TEST(ServerDetection, AuthorizationRequiredAsksForALoginAndSendsNone) {
    FakeNntpServer::Options options;
    options.user = "member";
    options.password = "pw";
    FakeNntpServer server(options);
    PageRecorder page;
    ServerDetection detection(ConfigFor(server, page), page.Events());

    ASSERT_TRUE(detection.Start(Typed("127.0.0.1"), ServerDetection::Purpose::Next));
    ServerDetection::Outcome outcome = page.WaitForOutcome(1);
    EXPECT_FALSE(outcome.found);
    EXPECT_TRUE(page.SawStatus("Got response: 480 Authentication required"));
    EXPECT_TRUE(page.SawStatus("Please enter a username and password from your Internet Provider and retry."));
    EXPECT_EQ(page.loginRequests, 1);
    EXPECT_EQ(page.LastStatus(), "No newsserver detected, please contact your Internet Provider.");
    EXPECT_TRUE(detection.Servers().empty());

    // With a user name typed the server is taken; the login is left to the group-list retrieval.
    ASSERT_TRUE(detection.Start(Typed("127.0.0.1", "member"), ServerDetection::Purpose::Next));
    outcome = page.WaitForOutcome(2);
    EXPECT_TRUE(outcome.found);
    EXPECT_EQ(page.loginRequests, 1);
    ASSERT_EQ(detection.Servers().size(), 1u);
    EXPECT_EQ(detection.Servers()[0].user, "member");
    EXPECT_EQ(detection.Servers()[0].password, "s3cret-typed-password");
    EXPECT_FALSE(AnyAuthinfo(server));
    // No status line may carry the typed password.
    for (const std::string& status : page.statuses) EXPECT_EQ(status.find("s3cret"), std::string::npos) << status;
}

// The typed host (127.0.0.9) stays silent and a guessed one (127.0.0.1, on the same port)
// answers: the search names the guess and records nothing, so the wizard's group list logs in
// nowhere; confirming the guess (a search from its name, the page's login boxes emptied with
// it) records it without a login. A guess that wants a login is not taken on the typed host's.
TEST(ServerDetection, AGuessedHostNeverGetsTheLoginTypedForAnother) {
    TempDataDir data;
    MessageCapture messages;
    FakeNntpServer::Options guessOptions;
    FakeNntpServer::Options wantingLogin;
    wantingLogin.user = "joe";
    wantingLogin.password = "s3cret-typed-password";
    const struct {
        const char* name;
        FakeNntpServer::Options guess;
        bool found;
    } cases[] = {
        {"the guess answers the probe", guessOptions, true},
        {"the guess wants a login", wantingLogin, false},
    };
    for (const auto& c : cases) {
        FakeNntpServer guessed(c.guess);
        guessed.AddGroup("alt.binaries.guessed");
        FakeNntpServer::Options silentOptions;
        silentOptions.address = "127.0.0.9";
        silentOptions.port = guessed.port();
        FakeNntpServer silent(silentOptions);
        FakeConnectionScript noGreeting;
        noGreeting.greeting = std::nullopt;
        silent.SetDefaultScript(noGreeting);

        PageRecorder page;
        ServerDetection::Config config = ConfigFor(guessed, page);
        config.guesses = std::vector<std::string>{"127.0.0.1"};
        // A short reply limit lets the silent typed host fail quickly before the guess is tried.
        config.limits.reply = 300ms;
        ServerDetection detection(config, page.Events());
        ASSERT_TRUE(detection.Start(Typed("127.0.0.9", "joe"), ServerDetection::Purpose::Next)) << c.name;
        const ServerDetection::Outcome outcome = page.WaitForOutcome(1);
        EXPECT_EQ(outcome.found, c.found) << c.name;
        EXPECT_EQ(outcome.guessed, c.found) << c.name;
        EXPECT_EQ(page.LastStatus(), c.found ? "Newsserver detected: 127.0.0.1. Click next to use it."
                                             : ServerDetection::kNotFound)
            << c.name;
        // A guess that wants a login triggers the page's login request instead of reusing the
        // typed user's credentials.
        EXPECT_EQ(page.loginRequests, c.found ? 0 : 1) << c.name;
        EXPECT_TRUE(detection.Servers().empty()) << c.name;

        // The wizard's group list from what the page recorded.
        auto store = std::make_shared<Groups>();
        GroupListRetrieval retrieval(store, GroupListRetrieval::ConnectAndLogIn);
        // An empty recorded list gives NoServer, which shows the group-list step connects and logs
        // in nowhere after a guessed find.
        EXPECT_EQ(retrieval.Run(ServerList(detection.Servers()), {}, nullptr).result,
                  GroupListOutcome::Result::NoServer)
            << c.name;

        if (c.found) {
            // Next again, with the guess in the host box and the login boxes empty.
            ASSERT_TRUE(detection.Start(Typed("127.0.0.1"), ServerDetection::Purpose::Next));
            const ServerDetection::Outcome confirmed = page.WaitForOutcome(2);
            EXPECT_TRUE(confirmed.found);
            // Searching from the guess's own name makes it typed, not guessed, so it is recorded,
            // with the empty login boxes.
            EXPECT_FALSE(confirmed.guessed);
            EXPECT_EQ(page.LastStatus(), ServerDetection::kFound);
            ASSERT_EQ(detection.Servers().size(), 1u);
            EXPECT_EQ(detection.Servers()[0].host, "127.0.0.1");
            EXPECT_EQ(detection.Servers()[0].user, "");
            EXPECT_EQ(detection.Servers()[0].password, "");
            GroupListRetrieval confirmedList(store, GroupListRetrieval::ConnectAndLogIn);
            EXPECT_EQ(confirmedList.Run(ServerList(detection.Servers()), {}, nullptr).result,
                      GroupListOutcome::Result::Complete);
        }
        EXPECT_FALSE(AnyAuthinfo(guessed)) << c.name;
        EXPECT_FALSE(AnyAuthinfo(silent)) << c.name;
    }
}

TEST(ServerDetection, LimitsAreTheirOwnWhateverTheSocketTimeout) {
    // Defaults checked against fixed values so that changing the global socket time-out cannot
    // alter detection limits.
    const ServerDetection::Config defaults;
    EXPECT_EQ(defaults.limits.lookup, 5s);
    EXPECT_EQ(defaults.limits.connect, 5s);
    EXPECT_EQ(defaults.limits.reply, 10s);
    EXPECT_EQ(defaults.searchLimit, 2min);
    EXPECT_EQ(defaults.reverseLookupLimit, 5s);
    EXPECT_EQ(defaults.plainPort, 119);
    EXPECT_EQ(defaults.tlsPort, 563);
}

TEST(ServerDetection, SilentServersAreRefusedWhenTheirLimitRunsOut) {
    // No socket time-out at all: the detection's own limits still end each wait.
    SocketTimeout = 0;
    // The destructor restores the global even when an ASSERT returns from the test early.
    struct Restore {
        ~Restore() { SocketTimeout = kDefaultSocketTimeout; }
    } restore;
    FakeConnectionScript silentGreeting, silentProbe;
    silentGreeting.greeting = std::nullopt;
    silentProbe.unanswered = {"GROUP"};
    for (const FakeConnectionScript& script : {silentGreeting, silentProbe}) {
        FakeNntpServer server;
        server.SetDefaultScript(script);
        PageRecorder page;
        ServerDetection::Config config = ConfigFor(server, page);
        config.limits.reply = 200ms;
        ServerDetection detection(config, page.Events());
        ASSERT_TRUE(detection.Start(Typed("127.0.0.1"), ServerDetection::Purpose::AutoSearch));
        EXPECT_FALSE(page.WaitForOutcome().found);
        EXPECT_TRUE(page.SawStatus("Please wait. Trying: 127.0.0.1. Failed: the server did not answer in time"));
        EXPECT_EQ(page.LastStatus(), ServerDetection::kNotFound);
    }
}

TEST(ServerDetectionThreads, OneSearchAtATimeAndStopEndsASilentProbeWhateverItsLimit) {
    FakeConnectionScript silentProbe;
    silentProbe.unanswered = {"GROUP"};
    FakeNntpServer server;
    server.SetDefaultScript(silentProbe);
    PageRecorder page;
    ServerDetection::Config config = ConfigFor(server, page);
    // Hour-long limits, so within the 60 s outcome wait only Stop can end the silent probe.
    config.limits.reply = std::chrono::hours(1);
    config.searchLimit = std::chrono::hours(1);
    ServerDetection detection(config, page.Events());
    ASSERT_TRUE(detection.Start(Typed("127.0.0.1"), ServerDetection::Purpose::Next));
    // A second Start while the first search runs is refused.
    EXPECT_FALSE(detection.Start(Typed("127.0.0.1"), ServerDetection::Purpose::AutoSearch));
    // Wait until the probe has been sent, then stop.
    for (int i = 0; i < 6000 && (server.Commands().empty() || server.Commands()[0].empty()); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(server.Commands().empty());
    detection.Stop();
    const ServerDetection::Outcome outcome = page.WaitForOutcome();
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.found);
    // A stopped search does not end with the not-found message.
    EXPECT_NE(page.LastStatus(), ServerDetection::kNotFound);
    EXPECT_TRUE(detection.Servers().empty());
}

TEST(ServerDetection, StopDuringARealPauseEndsTheSearch) {
    FakeNntpServer server;
    PageRecorder page;
    ServerDetection::Config config = ConfigFor(server, page);
    // Clearing pause makes the detection sleep for real, so Stop has to interrupt an actual wait.
    config.pause = nullptr;  // the real pauses: 500 ms, then 2 s after each reply
    ServerDetection detection(config, page.Events());
    ASSERT_TRUE(detection.Start(Typed("127.0.0.1"), ServerDetection::Purpose::Next));
    for (int i = 0; i < 6000 && !page.SawStatus("Got response: 200 Morlavintex test server ready"); ++i)
        std::this_thread::sleep_for(10ms);
    detection.Stop();
    EXPECT_TRUE(page.WaitForOutcome().stopped);
    EXPECT_FALSE(detection.Running());
    EXPECT_TRUE(detection.Servers().empty());
}

TEST(DeadlineLookupThreads, ALateLookupIsDroppedAndEndsOnItsOwn) {
    StopSignal stop;
    auto release = std::make_shared<std::promise<void>>();
    auto finished = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    std::future<void> ended = finished->get_future();
    // A lookup that hangs until released, like a resolver waiting for an absent name server.
    const bool inTime = AwaitHelper(
        [released, finished] {
            released.wait();
            finished->set_value();
        },
        std::chrono::steady_clock::now() + 50ms, stop);
    // The 50 ms deadline passes while the helper is blocked, so AwaitHelper returns false without
    // waiting for it.
    EXPECT_FALSE(inTime);
    release->set_value();
    // The dropped helper still runs to its end once released.
    EXPECT_EQ(ended.wait_for(60s), std::future_status::ready);

    // A stop ends the wait whatever the deadline.
    StopSignal stopped;
    stopped.Stop();
    auto hold = std::make_shared<std::promise<void>>();
    std::shared_future<void> held = hold->get_future().share();
    // A stop signalled beforehand ends the wait at once despite the one-hour deadline.
    EXPECT_FALSE(AwaitHelper([held] { held.wait(); }, std::chrono::steady_clock::now() + 1h, stopped));
    hold->set_value();

    // A helper that finishes before the deadline, with no stop, gives true.
    EXPECT_TRUE(AwaitHelper([] {}, std::chrono::steady_clock::now() + 1h, stop));
}

TEST(StopSignalThreads, SleepEndsAtTheStop) {
    StopSignal stop;
    std::atomic<bool> ranOut{true};
    std::thread sleeper([&] { ranOut = stop.Sleep(std::chrono::hours(1)); });
    std::this_thread::sleep_for(20ms);
    stop.Stop();
    sleeper.join();
    EXPECT_FALSE(ranOut.load());
    // Once stopped, Sleep returns false at once; a fresh signal runs out its 1 ms and returns
    // true.
    EXPECT_FALSE(stop.Sleep(std::chrono::hours(1)));
    EXPECT_TRUE(StopSignal().Sleep(1ms));
}

TEST(ServerDetectionThreads, LeavingTwiceKeepsOneServer) {
    FakeNntpServer server;
    PageRecorder page;
    ServerDetection detection(ConfigFor(server, page), page.Events());
    ASSERT_TRUE(detection.Start(Typed("127.0.0.1", "first"), ServerDetection::Purpose::Next));
    EXPECT_TRUE(page.WaitForOutcome(1).found);
    // A second Next replaces the recorded server instead of adding one, so the last typed host and
    // user win.
    ASSERT_TRUE(detection.Start(Typed("localhost", "second"), ServerDetection::Purpose::Next));
    EXPECT_TRUE(page.WaitForOutcome(2).found);
    const std::vector<Newsserver> servers = detection.Servers();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].host, "localhost");
    EXPECT_EQ(servers[0].user, "second");
    // Without SSL the plain port is stored, which ConfigFor set to the fake server's port.
    EXPECT_EQ(servers[0].port, server.port());
    EXPECT_EQ(servers[0].ssl, 0);
    EXPECT_EQ(servers[0].disabled, 0);
}

TEST(ServerDetection, UnresolvableAndClosedPortsFailWithTheirReason) {
    FakeNntpServer server;
    PageRecorder page;
    ServerDetection::Config config = ConfigFor(server, page);
    ServerDetection detection(config, page.Events());
    // TryServer runs one try synchronously; a .invalid name cannot resolve, so it fails with the
    // resolve message.
    EXPECT_FALSE(detection.TryServer("no-such-host.invalid", Typed("")));
    EXPECT_TRUE(page.SawStatus("Please wait. Trying: no-such-host.invalid. Failed: cannot resolve remote host!"));
    server.Stop();
    EXPECT_FALSE(detection.TryServer("127.0.0.1", Typed("")));
    EXPECT_TRUE(page.SawStatus("Please wait. Trying: 127.0.0.1. Failed: Cannot connect to host!"));
    // Each failed try still has the 500 ms pause before it and the 2 s pause after it.
    EXPECT_EQ(page.pauses, (std::vector<std::chrono::milliseconds>{500ms, 2000ms, 500ms, 2000ms}));
}

class ServerDetectionTls : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Trusts the test authority once per suite, so the good certificate verifies and the
        // self-signed one does not.
        ASSERT_TRUE(TlsContext::Process().TrustCertificates(TestCertificates::Get().authority));
    }
};

TEST_F(ServerDetectionTls, SslTickedVerifiesTheCertificate) {
    for (const bool good : {true, false}) {
        FakeNntpServer::Options options;
        options.tls = true;
        options.certificate = good ? TestCertificates::Get().good : TestCertificates::Get().selfSigned;
        FakeNntpServer server(options);
        PageRecorder page;
        ServerDetection detection(ConfigFor(server, page), page.Events());
        ASSERT_TRUE(detection.Start(Typed("localhost", "", true), ServerDetection::Purpose::Next));
        EXPECT_EQ(page.WaitForOutcome().found, good);
        if (good) {
            ASSERT_EQ(detection.Servers().size(), 1u);
            EXPECT_EQ(detection.Servers()[0].ssl, 1);
        } else {
            // The failure is expected in the third status line, naming the self-signed certificate
            // as the reason.
            EXPECT_NE(page.statuses[2].find("Failed: Certificate not trusted (self-signed certificate)"), std::string::npos)
                << page.statuses[2];
        }
    }
}
