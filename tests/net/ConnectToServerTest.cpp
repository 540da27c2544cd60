// One connection to one server, for work that borrows no slot: greeting and login, the status
// texts, and a shutdown from another thread that cuts a silent server short.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/ConnectToServer.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"

namespace {
// Builds a server entry on the loopback address; an empty user means the client sends no login.
Newsserver ServerAt(uint16_t port, std::string user = {}, std::string password = {}) {
    Newsserver server;
    server.host = "127.0.0.1";
    server.port = port;
    server.user = std::move(user);
    server.password = std::move(password);
    return server;
}

// Collects what one connection attempt produced: the stream (null on failure), the error text and
// every status text in order.
struct Attempt {
    std::unique_ptr<skstream> stream;
    std::string error;
    std::vector<std::string> status;
};

Attempt Connect(const Newsserver& server, SlotSocket& socket) {
    Attempt attempt;
    attempt.stream = ConnectToServer(
        server, socket, [&](const std::string& text) { attempt.status.push_back(text); }, attempt.error);
    return attempt;
}
}  // namespace

TEST(ConnectToServer, GreetingsAndLogins) {
    struct Case {
        const char* name;
        std::optional<std::string> greeting;
        std::string serverUser, clientUser, clientPassword;
        bool connects;
        std::string error;
    };
    // Error texts keep the server line's trailing "\r", because ConnectToServer passes the reply
    // line on as read.
    const std::vector<Case> cases = {
        {"200 greets", "200 ready", "", "", "", true, ""},
        {"201 greets", "201 no posting", "", "", "", true, ""},
        {"400 refuses", "400 busy", "", "", "", false, "400 busy\r"},
        {"a login that matches", "200 ready", "me", "me", "secret", true, ""},
        {"a wrong password", "200 ready", "me", "me", "wrong", false, "481 Authentication failed\r"},
    };
    for (const Case& c : cases) {
        FakeNntpServer::Options options;
        options.user = c.serverUser;
        // The fake server asks for a login only when it has a user, and then always expects
        // "secret"; the client's "wrong" must fail with 481.
        options.password = c.serverUser.empty() ? "" : "secret";
        FakeNntpServer server(options);
        FakeConnectionScript script;
        script.greeting = c.greeting;
        server.QueueScript(script);
        SlotSocket socket;
        const Attempt attempt = Connect(ServerAt(server.port(), c.clientUser, c.clientPassword), socket);
        EXPECT_EQ(attempt.stream != nullptr, c.connects) << c.name;
        EXPECT_EQ(attempt.error, c.error) << c.name;
        ASSERT_FALSE(attempt.status.empty()) << c.name;
        EXPECT_EQ(attempt.status.front(), "127.0.0.1:Connecting...") << c.name;
        if (!c.connects) {
            // A failed attempt ends with the host, "Connect Failed!! " and the same error text
            // that Attempt.error holds.
            EXPECT_EQ(attempt.status.back(), "127.0.0.1:Connect Failed!! " + c.error) << c.name;
        }
        // No status text may carry the password, not even on failure.
        for (const std::string& text : attempt.status) EXPECT_EQ(text.find("secret"), std::string::npos) << c.name;
    }
}

TEST(ConnectToServer, NothingListensGivesTheReason) {
    uint16_t port;
    {
        // The fake server lives only inside this block, so its port is free again when Connect
        // runs and nothing listens on it.
        FakeNntpServer closed;
        port = closed.port();
    }
    SlotSocket socket;
    const Attempt attempt = Connect(ServerAt(port), socket);
    EXPECT_EQ(attempt.stream, nullptr);
    EXPECT_FALSE(attempt.error.empty());
}

TEST(ConnectToServerThreads, AShutdownCutsASilentServerShort) {
    const int64_t savedTimeout = SocketTimeout;
    // With a timeout this long, a return within the test's run shows that Shutdown, not the
    // timeout, ended the read.
    SocketTimeout = 600;  // only the shutdown can end the wait
    FakeNntpServer server;
    FakeConnectionScript silent;
    silent.greeting.reset();
    server.QueueScript(silent);
    SlotSocket socket;
    std::atomic<bool> returned{false};
    // Shuts down again and again: a shutdown before the socket is attached reaches nothing.
    std::thread stopper([&] {
        while (!returned) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Every 100 ms until Connect returns, so a shutdown sent before the socket exists is
            // followed by one that reaches it.
            socket.Shutdown();
        }
    });
    const Attempt attempt = Connect(ServerAt(server.port()), socket);
    // Stops the loop; join waits for the last Shutdown before the socket leaves scope.
    returned = true;
    stopper.join();
    // Restored by hand, because SocketTimeout is process-wide and later tests read it.
    SocketTimeout = savedTimeout;
    EXPECT_EQ(attempt.stream, nullptr);
    EXPECT_FALSE(attempt.error.empty());
}
