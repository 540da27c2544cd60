#pragma once
// One connection of the FakeNntpServer: its I/O (plain or TLS) and its command loop.
#include <cstdint>
#include <string>
#include <string_view>

#include "support/FakeNntpServer.h"

typedef struct ssl_st SSL;

class FakeNntpSession {
public:
    FakeNntpSession(FakeNntpServer& server, int socket, size_t connection, FakeConnectionScript script);
    ~FakeNntpSession();
    void Run();

private:
    bool Handshake();
    bool ReadLine(std::string& line);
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
    std::string group;
    bool loggedIn = false;
    std::string offeredUser;
};
