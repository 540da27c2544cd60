/*
 * Owns the listener, the shared test data and the per-connection threads of a fake news server.
 * AcceptLoop pairs each accepted socket with the next queued script, or a copy of the default one,
 * and with a fresh row in commands. It then starts a session thread running Serve, and the row
 * index is the connection number passed to FakeNntpSession. One mutex guards scripts, groups,
 * articles, recorded commands, posts, open sockets and held replies, and three condition variables
 * wake waiting tests and sessions. Stop sets the flag once, wakes held sessions, closes the
 * listener, cuts the open sockets and joins every thread.
 */
#include "support/FakeNntpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "net/NetworkInit.h"
#include "support/FakeNntpSession.h"

FakeNntpServer::FakeNntpServer() : FakeNntpServer(Options{}) {}

FakeNntpServer::FakeNntpServer(Options settings) : options(std::move(settings)) {
    InitNetwork();
    if (options.tls) {
        tlsContext = SSL_CTX_new(TLS_server_method());
        if (!tlsContext ||
            SSL_CTX_use_certificate_chain_file(tlsContext, options.certificate.certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(tlsContext, options.certificate.key.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("FakeNntpServer: the TLS certificate could not be loaded");
    }
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // SO_REUSEADDR lets a fixed options.port be bound again right after an earlier server on it
    // has closed.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 asks for a free port; getsockname below reports the one given.
    address.sin_port = htons(options.port);
    if (inet_pton(AF_INET, options.address.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("FakeNntpServer: bad address " + options.address);
    socklen_t size = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("FakeNntpServer: cannot listen on loopback");
    listenPort = ntohs(address.sin_port);
    acceptor = std::thread([this] { AcceptLoop(); });
}

FakeNntpServer::~FakeNntpServer() {
    Stop();
    if (tlsContext) SSL_CTX_free(tlsContext);
}

void FakeNntpServer::Stop() {
    // The exchange makes the body run once, so the destructor's call after an explicit Stop
    // returns here.
    if (stopping.exchange(true)) return;
    {
        std::lock_guard guard(lock);  // a held reply sees the stop
    }
    // Taking the lock between setting the flag and notifying means a session in WaitWhileHeld
    // either is already blocked and gets woken, or tests the flag afterwards.
    repliesReleased.notify_all();
    ::shutdown(listener, SHUT_RDWR);
    // The acceptor is joined before the session list is taken, so no session thread can be added
    // after the swap below.
    if (acceptor.joinable()) acceptor.join();
    ::close(listener);
    std::vector<std::thread> running;
    {
        std::lock_guard guard(lock);
        // Shutdown ends the blocking reads and writes of each session; the sessions close their
        // own sockets in Serve.
        for (int socket : openSockets) ::shutdown(socket, SHUT_RDWR);
        running.swap(sessions);
    }
    // The join happens outside the lock because each session takes the lock in Serve before it
    // finishes.
    for (auto& session : running) session.join();
}

void FakeNntpServer::AcceptLoop() {
    while (!stopping) {
        pollfd watch{listener, POLLIN, 0};
        if (poll(&watch, 1, 200) <= 0) continue;
        const int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        // Replies go out at once: the tail of a body must not wait for an acknowledgement.
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard guard(lock);
        // This is checked under the lock Stop takes, so a socket accepted during Stop is closed
        // here instead of getting a session that Stop would never join.
        if (stopping) {
            ::close(socket);
            break;
        }
        FakeConnectionScript script = defaultScript;
        if (!scripts.empty()) {
            script = std::move(scripts.front());
            scripts.pop_front();
        }
        // The connection number is the new row's index in commands, so Commands lists connections
        // in accept order and Connections counts them.
        const size_t connection = commands.size();
        commands.emplace_back();
        openSockets.push_back(socket);
        sessions.emplace_back([this, socket, connection, script = std::move(script)]() mutable {
            Serve(socket, connection, std::move(script));
        });
    }
}

void FakeNntpServer::Serve(int socket, size_t connection, FakeConnectionScript script) {
    {
        // The scope destroys the session, and its TLS state with it, before the socket is closed.
        FakeNntpSession session(*this, socket, connection, std::move(script));
        session.Run();
    }
    {
        std::lock_guard guard(lock);
        // Removal and close happen under the lock, so Stop's shutdown loop never touches a
        // descriptor number that is already closed and may have been reused.
        openSockets.erase(std::remove(openSockets.begin(), openSockets.end(), socket), openSockets.end());
        ::close(socket);
    }
    sessionEnded.notify_all();
    ERR_clear_error();
}

bool FakeNntpServer::WaitForSessionsToEnd() const {
    std::unique_lock guard(lock);
    // The wait ends as soon as no socket is open; this covers sockets whose sessions ended before
    // the call.
    return sessionEnded.wait_for(guard, std::chrono::seconds(10), [&] { return openSockets.empty(); });
}

void FakeNntpServer::Record(size_t connection, std::string line) {
    {
        std::lock_guard guard(lock);
        commands[connection].push_back(std::move(line));
    }
    commandReceived.notify_all();
}

void FakeNntpServer::HoldReplies(const std::string& command) {
    std::lock_guard guard(lock);
    heldReplies.insert(command);
}

void FakeNntpServer::ReleaseReplies(const std::string& command) {
    {
        std::lock_guard guard(lock);
        heldReplies.erase(command);
    }
    repliesReleased.notify_all();
}

bool FakeNntpServer::WaitWhileHeld(const std::string& line) {
    const auto held = [&] {
        for (const auto& command : heldReplies)
            if (line.rfind(command, 0) == 0) return true;
        return false;
    };
    std::unique_lock guard(lock);
    repliesReleased.wait(guard, [&] { return stopping || !held(); });
    // When Stop caused the wake, the result is false, and the session ends without replying.
    return !stopping;
}

bool FakeNntpServer::WaitForCommand(const std::string& command) const {
    std::unique_lock guard(lock);
    return commandReceived.wait_for(guard, std::chrono::seconds(30), [&] {
        for (const auto& session : commands)
            for (const auto& line : session)
                if (line.rfind(command, 0) == 0) return true;
        return false;
    });
}

void FakeNntpServer::QueueScript(FakeConnectionScript script) {
    std::lock_guard guard(lock);
    scripts.push_back(std::move(script));
}

void FakeNntpServer::SetDefaultScript(FakeConnectionScript script) {
    std::lock_guard guard(lock);
    defaultScript = std::move(script);
}

void FakeNntpServer::AddGroup(const std::string& name) {
    std::lock_guard guard(lock);
    // operator[] creates an empty group; an existing group keeps its articles and overview source.
    groups[name];
}

void FakeNntpServer::AddArticle(FakeArticle article) {
    auto stored = std::make_shared<Article>();
    stored->head = "From: " + article.from + "\r\nNewsgroups: " + article.group + "\r\nSubject: " + article.subject +
                   "\r\nDate: " + article.date + "\r\nMessage-ID: " + article.messageId + "\r\n";
    stored->body = article.sharedBody ? article.sharedBody : std::make_shared<const std::string>(std::move(article.body));
    stored->bodyStart = std::move(article.bodyStart);
    stored->bodyEnd = std::move(article.bodyEnd);
    // These fields are emptied before the article is stored, so the kept FakeArticle holds no copy
    // of the body, whichever source the body came from.
    article.body.clear();
    article.sharedBody.reset();
    article.bodyStart.clear();
    article.bodyEnd.clear();
    stored->article = std::move(article);
    std::lock_guard guard(lock);
    // An unknown group is created. A later article with the same number or message id replaces the
    // earlier one in that index.
    groups[stored->article.group].byNumber[stored->article.number] = stored;
    byMessageId[stored->article.messageId] = stored;
}

void FakeNntpServer::SetOverviewSource(const std::string& group, int64_t first, int64_t count,
                                       OverviewMaker makeLine) {
    std::lock_guard guard(lock);
    // This creates the group if needed; stored articles in the group stay and are listed after the
    // generated lines.
    GroupData& data = groups[group];
    data.makeLine = std::move(makeLine);
    data.first = first;
    data.count = count;
}

std::vector<std::vector<std::string>> FakeNntpServer::Commands() const {
    std::lock_guard guard(lock);
    return commands;
}

int FakeNntpServer::Connections() const {
    std::lock_guard guard(lock);
    return static_cast<int>(commands.size());
}

std::vector<std::string> FakeNntpServer::PostedArticles() const {
    std::lock_guard guard(lock);
    return posted;
}
