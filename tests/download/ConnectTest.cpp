/*
 * Tests AppCore::Connect against FakeNntpServer instances on loopback addresses, each set up by a
 * Role to accept, refuse, greet with 201 or check a login. ConnectFixture builds the servers and
 * settings for one table case. It records the status texts through a StatusText observer and every
 * pause through the run's wait hook. Each case then checks the returned stream, the final
 * m_slotServer, the connection count of each server, the texts and the pauses. Further tests cover
 * which login commands are sent, the message shown with no servers, SetGroup's result and a stop
 * that cuts a blocking read short on a slot thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/RecordingUiPort.h"

namespace {
const char* const kHosts[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
const char* const kRefusal = "502 Access denied";

// How one fake server behaves toward Connect. WrongPassword makes the server expect a password
// other than the one the entry sends. UserOkPassRefused scripts a 281 reply to USER and a 482
// reply to PASS.
enum class Role { Accept, Refuse, Greet201, LoginOk, WrongPassword, UserOkPassRefused };

std::string Connecting(int server) { return std::string(kHosts[server]) + ":Connecting..."; }
std::string Failed(int server, const std::string& error) {
    return std::string(kHosts[server]) + ":Connect Failed!! " + error;
}
std::string Trying(int server, int remaining) {
    return std::string(kHosts[server]) + ":Trying news server...(" + std::to_string(remaining) + ")";
}
// The status texts of one refused attempt: the failure text carries the server's reply with its
// trailing "\r". The Trying text names the next server and the attempts still left.
std::vector<std::string> RefusedAttempt(int server, int next, int remaining) {
    return {Connecting(server), Failed(server, std::string(kRefusal) + "\r"), Trying(next, remaining)};
}
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// start is the slot's server index before the call and finalIndex the index after it. attempts
// holds the expected connection count per server. running sets m_running, stopInFirstWait makes
// the wait hook request a stop, and withStatus decides whether a StatusText or nullptr is passed.
struct ConnectCase {
    const char* name;
    std::vector<Role> servers;
    int start;
    int retries;
    int connectedTo;  // -1: no connection
    int finalIndex;
    std::vector<int> attempts;
    std::vector<std::string> statuses;
    std::vector<int64_t> waits;
    bool running = true;
    bool stopInFirstWait = false;
    bool withStatus = true;
};

class ConnectFixture {
public:
    // Each server gets a Newsserver entry with the same host and the port the fake server listens
    // on, in the same order, so the index in m_slotServer picks the matching fake server.
    explicit ConnectFixture(const ConnectCase& c) : core(ui) {
        ServerList list;
        for (size_t i = 0; i < c.servers.size(); ++i) {
            FakeNntpServer::Options options;
            options.address = kHosts[i];
            Newsserver entry;
            entry.host = kHosts[i];
            FakeConnectionScript script;
            switch (c.servers[i]) {
            case Role::Accept: break;
            case Role::Refuse: script.greeting = kRefusal; break;
            case Role::Greet201: script.greeting = "201 Posting not allowed"; break;
            case Role::LoginOk:
                options.user = entry.user = "reader";
                options.password = entry.password = "secret";
                break;
            case Role::WrongPassword:
                options.user = entry.user = "reader";
                options.password = "other";
                entry.password = "secret";
                break;
            case Role::UserOkPassRefused:
                entry.user = "reader";
                entry.password = "secret";
                script.replies = {{"AUTHINFO USER", "281 Welcome"}, {"AUTHINFO PASS", "482 Go away"}};
                break;
            }
            servers.push_back(std::make_unique<FakeNntpServer>(options));
            servers.back()->SetDefaultScript(script);
            entry.port = servers.back()->port();
            list.push_back(entry);
        }
        core.settings.SetServers(list);
        core.settings.m_ConnectionRetries = c.retries;
        core.run.m_running = c.running ? 1 : 0;
        core.run.m_slotEnabled[0] = 1;
        core.run.m_slotServer[0] = c.start;
        // The hook requests a stop on every wait. In the stop case only one 2000 ms pause happens
        // before Connect ends with "Stopped.".
        core.run.SetWaitHook([this, stop = c.stopInFirstWait](int slot, int64_t ms) {
            waits.push_back(ms);
            if (stop) core.run.RequestStop(slot);
        });
        status.SetObserver([this](const std::string& text) { statuses.push_back(text); });
    }

    RecordingUiPort ui;
    AppCore core;
    std::vector<std::unique_ptr<FakeNntpServer>> servers;
    // A StatusText of the fixture's own, not a slot's, so the texts seen are only those Connect
    // writes to the pointer it is given.
    StatusText status;
    std::vector<std::string> statuses;
    std::vector<int64_t> waits;
};

TEST(Connect, Table) {
    // A refused attempt pauses 2000 ms and then 1000 ms. With retries 4 on one server the Trying
    // texts count 3, 2, 1, 0, and retries 1, 0 or -3 all give a single attempt. With two refusing
    // servers and retries 3 the attempts go 0, 1, 0, and the index still moves on to 1 after the
    // last failure. Without a status text no pauses are made at all.
    const std::vector<ConnectCase> cases = {
        {"one server accepts", {Role::Accept}, 0, 4, 0, 0, {1}, {Connecting(0)}, {}},
        {"one server refuses: four attempts",
         {Role::Refuse}, 0, 4, -1, 0, {4},
         Join({RefusedAttempt(0, 0, 3), RefusedAttempt(0, 0, 2), RefusedAttempt(0, 0, 1), RefusedAttempt(0, 0, 0)}),
         {2000, 1000, 2000, 1000, 2000, 1000, 2000, 1000}},
        {"retries 1: one attempt", {Role::Refuse}, 0, 1, -1, 0, {1}, RefusedAttempt(0, 0, 0), {2000, 1000}},
        {"retries 0: one attempt", {Role::Refuse}, 0, 0, -1, 0, {1}, RefusedAttempt(0, 0, 0), {2000, 1000}},
        {"retries -3: one attempt", {Role::Refuse}, 0, -3, -1, 0, {1}, RefusedAttempt(0, 0, 0), {2000, 1000}},
        {"three servers: the second refuses, the third accepts",
         {Role::Accept, Role::Refuse, Role::Accept}, 1, 4, 2, 2, {0, 1, 1},
         Join({RefusedAttempt(1, 2, 3), {Connecting(2)}}), {2000, 1000}},
        {"the index wraps after the last server",
         {Role::Accept, Role::Accept, Role::Refuse}, 2, 4, 0, 0, {1, 0, 1},
         Join({RefusedAttempt(2, 0, 3), {Connecting(0)}}), {2000, 1000}},
        {"two servers refusing rotate", {Role::Refuse, Role::Refuse}, 0, 3, -1, 1, {2, 1},
         Join({RefusedAttempt(0, 1, 2), RefusedAttempt(1, 0, 1), RefusedAttempt(0, 1, 0)}),
         {2000, 1000, 2000, 1000, 2000, 1000}},
        {"an index past the end counts as 0", {Role::Accept, Role::Refuse}, 7, 4, 0, 0, {1, 0}, {Connecting(0)}, {}},
        {"a negative index counts as 0", {Role::Refuse, Role::Accept}, -4, 4, 1, 1, {1, 1},
         Join({RefusedAttempt(0, 1, 3), {Connecting(1)}}), {2000, 1000}},
        {"greeting 201 is accepted", {Role::Greet201}, 0, 4, 0, 0, {1}, {Connecting(0)}, {}},
        {"login accepted", {Role::LoginOk}, 0, 4, 0, 0, {1}, {Connecting(0)}, {}},
        {"AUTHINFO PASS answered 481 fails and shows the reply", {Role::WrongPassword}, 0, 1, -1, 0, {1},
         {Connecting(0), Failed(0, "481 Authentication failed\r"), Trying(0, 0)}, {2000, 1000}},
        {"USER answered 281 and PASS refused fails", {Role::UserOkPassRefused}, 0, 1, -1, 0, {1},
         {Connecting(0), Failed(0, "482 Go away\r"), Trying(0, 0)}, {2000, 1000}},
        {"a stop during the pause gives Stopped.", {Role::Refuse, Role::Accept}, 0, 4, -1, 1, {1, 0},
         {Connecting(0), Failed(0, std::string(kRefusal) + "\r"), Trying(1, 3), "Stopped."}, {2000},
         true, true},
        {"the run has ended: Stopped. without pauses", {Role::Refuse, Role::Accept}, 0, 4, -1, 1, {1, 0},
         {Connecting(0), Failed(0, std::string(kRefusal) + "\r"), Trying(1, 3), "Stopped."}, {}, false},
        {"no status text and the run ended: one failure ends it", {Role::Refuse, Role::Accept}, 0, 4, -1, 1,
         {1, 0}, {}, {}, false, false, false},
        {"no status text: no pauses", {Role::Refuse, Role::Accept}, 0, 4, 1, 1, {1, 1}, {}, {}, true, false, false},
    };
    // A fresh fixture per case, so connection counts, texts and pauses start from nothing each
    // time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectFixture fixture(c);
        auto stream = fixture.core.Connect(0, c.withStatus ? &fixture.status : nullptr);
        if (c.connectedTo < 0) {
            EXPECT_EQ(stream, nullptr);
        } else {
            ASSERT_NE(stream, nullptr);
            // The stream is connected to the expected server: it answers there.
            ASSERT_TRUE(stream->SendCommand("GROUP", "alt.probe"));
            EXPECT_EQ(stream->GetLine(1000), "411 No such group alt.probe\r");
        }
        stream.reset();
        EXPECT_EQ(fixture.core.run.m_slotServer[0].load(), c.finalIndex);
        for (size_t i = 0; i < c.attempts.size(); ++i)
            EXPECT_EQ(fixture.servers[i]->Connections(), c.attempts[i]) << "server " << i;
        if (c.connectedTo >= 0) {
            // The last session recorded on the expected server holds the probe command, which ties
            // the stream to that server.
            const auto commands = fixture.servers[static_cast<size_t>(c.connectedTo)]->Commands().back();
            EXPECT_NE(std::find(commands.begin(), commands.end(), "GROUP alt.probe"), commands.end());
        }
        EXPECT_EQ(fixture.statuses, c.statuses);
        EXPECT_EQ(fixture.waits, c.waits);
        // No case, failing or not, shows a message to the user.
        EXPECT_TRUE(fixture.ui.messages().empty());
    }
}

TEST(Connect, LoginIsSentOnlyForAServerWithAUserName) {
    for (const bool withUser : {false, true}) {
        FakeNntpServer::Options options;
        if (withUser) {
            options.user = "reader";
            options.password = "secret";
        }
        FakeNntpServer server(options);
        RecordingUiPort ui;
        AppCore core(ui);
        // The initializer gives the password first, then the user name, host and port. With no
        // user name, only QUIT is expected.
        core.settings.SetServers({Newsserver{options.password, options.user, "127.0.0.1", 0, server.port(), 0}});
        core.run.m_running = 1;
        core.run.m_slotEnabled[0] = 1;
        ASSERT_NE(core.Connect(0, &core.run.m_slotText[0]), nullptr);
        EXPECT_EQ(core.run.m_slotText[0].Get(), "127.0.0.1:Connecting...");
        EXPECT_GT(ui.slotsChangedCount(), 0);
        // Waiting for the session to end makes sure the QUIT sent when the dropped stream closes
        // is recorded before the commands are compared.
        ASSERT_TRUE(server.WaitForSessionsToEnd());
        const std::vector<std::string> expected =
            withUser ? std::vector<std::string>{"AUTHINFO USER reader", "AUTHINFO PASS secret", "QUIT"}
                     : std::vector<std::string>{"QUIT"};
        EXPECT_EQ(server.Commands()[0], expected);
    }
}

// A password holding CR LF stops the login after AUTHINFO USER: no PASS line is sent, Connect
// returns null, and with retries 1 there is one session only.
TEST(Connect, ALineBreakInTheLoginSendsNothing) {
    FakeNntpServer server;
    RecordingUiPort ui;
    AppCore core(ui);
    core.settings.SetServers({Newsserver{"secret\r\nPOST", "reader", "127.0.0.1", 0, server.port(), 0}});
    core.settings.m_ConnectionRetries = 1;
    EXPECT_EQ(core.Connect(0, nullptr), nullptr);
    ASSERT_TRUE(server.WaitForSessionsToEnd());
    const auto commands = server.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (std::vector<std::string>{"AUTHINFO USER reader", "QUIT"}));
}

// With no servers configured, Connect returns null and shows this one message instead of a status
// text.
TEST(Connect, NoActiveServerSaysSo) {
    RecordingUiPort ui;
    AppCore core(ui);
    EXPECT_EQ(core.Connect(0, nullptr), nullptr);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"No newsservers selected, go to Options->News Servers!"});
}

class SetGroupTest : public testing::Test {
protected:
    // The server knows only alt.binaries.test, so any other group name is answered with 411.
    SetGroupTest() : core(ui) {
        server.AddGroup("alt.binaries.test");
        core.settings.SetServers({Newsserver{"", "", "127.0.0.1", 0, server.port(), 0}});
    }
    // SocketTimeout is global: the value saved at construction is put back, so a shortened
    // time-out does not carry into later tests.
    ~SetGroupTest() override { SocketTimeout = savedTimeout; }

    FakeNntpServer server;
    RecordingUiPort ui;
    AppCore core;
    int64_t savedTimeout = SocketTimeout;
};

TEST_F(SetGroupTest, ReplyCodeDecides) {
    auto stream = core.Connect(0, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(core.SetGroup(*stream, "alt.binaries.test"), 1);
    EXPECT_EQ(core.SetGroup(*stream, "alt.binaries.none"), 0);  // 411
}

TEST_F(SetGroupTest, TimeOutGivesZero) {
    SocketTimeout = 1;
    FakeConnectionScript silentGroup;
    // QueueScript applies this script to the next connection, where GROUP gets no reply and the
    // read can only end by time-out.
    silentGroup.unanswered = {"GROUP"};
    server.QueueScript(silentGroup);
    auto stream = core.Connect(0, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(core.SetGroup(*stream, "alt.binaries.test"), 0);
}

// Each name with CR, NUL or LF returns 0 without a command being sent. The only command recorded
// is the QUIT from closing the stream.
TEST_F(SetGroupTest, NameWithALineBreakSendsNothing) {
    auto stream = core.Connect(0, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(core.SetGroup(*stream, "alt.binaries.test\r"), 0);
    // The explicit length 19 keeps the NUL and the following character inside the string, which a
    // plain literal would cut at the NUL.
    EXPECT_EQ(core.SetGroup(*stream, std::string("alt.binaries.test\0x", 19)), 0);
    EXPECT_EQ(core.SetGroup(*stream, "alt.binaries.test\nGROUP alt.binaries.test"), 0);
    stream.reset();
    ASSERT_TRUE(server.WaitForSessionsToEnd());
    EXPECT_EQ(server.Commands()[0], std::vector<std::string>{"QUIT"});
}
}  // namespace

namespace {
// A stop cuts a blocking read short (shutdown on the slot's socket), even with no time-out.
TEST(ConnectThreads, StopCutsASilentServerShort) {
    const int64_t savedTimeout = SocketTimeout;
    // With a time-out of 0 and a server that sends no greeting, Connect would block on its read if
    // the stop did not end it.
    SocketTimeout = 0;
    FakeNntpServer server;
    FakeConnectionScript silent;
    silent.greeting.reset();
    server.SetDefaultScript(silent);
    RecordingUiPort ui;
    AppCore core(ui);
    core.settings.SetServers({Newsserver{"", "", "127.0.0.1", 0, server.port(), 0}});
    core.run.m_running = 1;
    core.run.m_slotEnabled[5] = 1;
    std::unique_ptr<skstream> result;
    // Connect runs on slot 5's thread, so the test thread stays free to request the stop while the
    // read blocks.
    ASSERT_TRUE(core.run.m_slotThreads.Start(5, [&] { result = core.Connect(5, &core.run.m_slotText[5]); }));
    while (server.Connections() == 0) std::this_thread::yield();
    core.run.RequestStop(5);
    // The 30-second bound lets the test fail rather than hang if the stop does not end the read.
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(30)));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(core.run.m_slotText[5].Get(), "Stopped.");
    SocketTimeout = savedTimeout;
}
}  // namespace
