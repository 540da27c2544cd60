#pragma once
// The news-server detection's connection to one candidate: every step bounded by its own limit
// whatever SocketTimeout says, and cut short by a stop. The name is looked up on a helper (see
// DeadlineLookup), the connect and every reply line wait with poll() on the socket and the
// stop together. With TLS the server's certificate is verified as on every other connection.
//
// The search speaks its exchange (ServerProbe) over it. Owned and used by the detection's worker
// thread.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/LineConnection.h"

typedef struct ssl_st SSL;
class StopSignal;

class ProbeConnection : public LineConnection {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        std::chrono::milliseconds lookup{5000};
        std::chrono::milliseconds connect{5000};  // the TCP connect, and the TLS handshake
        std::chrono::milliseconds reply{10000};   // each reply line
    };
    // A reply line holds at most this many characters; the rest of a longer line is dropped.
    static constexpr size_t kMaxLine = 2047;

    // No step waits past `searchEnd` either.
    ProbeConnection(const StopSignal& stop, Limits limits, Clock::time_point searchEnd);
    // Closes the connection without a word.
    ~ProbeConnection() override;
    ProbeConnection(const ProbeConnection&) = delete;
    ProbeConnection& operator=(const ProbeConnection&) = delete;

    // Looks the host up, connects (trying each address), and runs the TLS handshake when asked.
    // False when any of it failed; Error() then says why.
    bool Open(const std::string& host, uint16_t port, bool useTls);

    // The next reply line without its CR LF. None when no whole line came within the reply
    // limit, the server closed the connection, or the stop was set.
    std::optional<std::string> ReadLine() override;

    // Sends the line and CR LF. False when it could not be sent in time.
    bool Send(std::string_view line) override;

    const std::string& Error() const { return error; }

private:
    Clock::time_point Deadline(std::chrono::milliseconds limit) const;
    bool Connect(const std::string& host, uint16_t port);
    bool Handshake(const std::string& host);
    size_t Transfer(bool reading, char* data, size_t size, Clock::time_point deadline);
    void Close();

    const StopSignal& stop;
    Limits limits;
    Clock::time_point searchEnd;
    int socket = -1;
    SSL* tls = nullptr;
    std::string input;
    std::string error;
};
