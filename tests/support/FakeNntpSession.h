#pragma once
// One connection of the FakeNntpServer: its I/O (plain or TLS) and its command loop.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "support/FakeNntpServer.h"

typedef struct ssl_st SSL;

class FakeNntpSession {
public:
    FakeNntpSession(FakeNntpServer& server, int socket, size_t connection, FakeConnectionScript script);
    ~FakeNntpSession();
    void Run();

private:
    using Clock = std::chrono::steady_clock;

    bool Handshake();
    bool ReadLine(std::string& line);
    // Takes what the client has sent meanwhile, without waiting, and notes when it came (a
    // distant server sees pipelined commands while it still sends earlier replies).
    bool TakeWaitingInput();
    // Appends received bytes to the input, noting the time.
    void Received(const char* bytes, size_t count);
    // A distant server: sends the bytes at the script's rate, a slice at a time.
    bool SendPaced(std::string_view bytes, bool more);
    bool SendNow(std::string_view bytes, bool more);
    // `more`: further bytes follow at once (held back to fill the segment).
    bool Send(std::string_view bytes, bool more = false);
    bool Reply(const std::string& line);
    // Sleeps; false when the server stops meanwhile.
    bool Pause(int64_t milliseconds);
    // Sends the bytes, one at a time when the script drips.
    bool Drip(std::string_view bytes, bool more = false);
    // Sends text of CR LF lines, one line at a time when the script says so.
    bool SendLines(std::string_view text, bool more = false);
    bool HandleCommand(const std::string& line);
    bool SendArticle(const std::string& argument, bool withHead);
    bool SendOverviews(const std::string& range);
    bool SendList();
    bool TakePost();

    FakeNntpServer& server;
    int socket;
    size_t connection;
    FakeConnectionScript script;
    SSL* tls = nullptr;
    std::string input;
    // When the bytes of the input arrived: the time of each receive, by the input offset it ended at.
    std::deque<std::pair<size_t, Clock::time_point>> arrivals;
    Clock::time_point lineArrived;  // of the line ReadLine gave last
    Clock::time_point lineFree;     // when a paced connection may send again
    std::string group;
    bool loggedIn = false;
    int64_t articlesSent = 0;  // BODY and ARTICLE replies sent in full
    std::string offeredUser;
};
