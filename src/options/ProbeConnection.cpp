/*
 * Opens one bounded connection for the detection. Open runs Connect, which does the lookup and a
 * non-blocking connect per address, then Handshake. ReadLine and Send move bytes through Transfer,
 * which retries plain or TLS calls once WaitForFd reports the socket ready. Every wait uses
 * Deadline, the earlier of now plus a step limit and the search end, and each also ends on the
 * stop.
 */
#include "options/ProbeConnection.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "net/TlsContext.h"
#include "net/TlsVerification.h"
#include "options/DeadlineLookup.h"
#include "options/PollDeadline.h"
#include "options/StopSignal.h"

namespace {
// The wait a TLS call asks for, as poll events; 0 when the call failed for good.
short TlsWait(SSL* tls, int result) {
    // WANT_READ and WANT_WRITE mean the non-blocking socket must become readable or writable
    // before the same call is retried; any other error ends the call.
    switch (SSL_get_error(tls, result)) {
    case SSL_ERROR_WANT_READ: return POLLIN;
    case SSL_ERROR_WANT_WRITE: return POLLOUT;
    default: return 0;
    }
}
}  // namespace

ProbeConnection::ProbeConnection(const StopSignal& stopSignal, Limits stepLimits, Clock::time_point end)
    : stop(stopSignal), limits(stepLimits), searchEnd(end) {}

ProbeConnection::~ProbeConnection() { Close(); }

ProbeConnection::Clock::time_point ProbeConnection::Deadline(std::chrono::milliseconds limit) const {
    // Example: with a 5000 ms limit and the search ending in 2000 ms, the step gets 2000 ms.
    return std::min(Clock::now() + limit, searchEnd);
}

bool ProbeConnection::Open(const std::string& host, uint16_t port, bool useTls) {
    // Closing first means a second Open never keeps the previous socket or session and starts with
    // no leftover input.
    Close();
    error.clear();
    if (!Connect(host, port)) return false;
    if (useTls && !Handshake(host)) {
        Close();
        return false;
    }
    return true;
}

bool ProbeConnection::Connect(const std::string& host, uint16_t port) {
    const HostLookup found = ResolveHost(host, port, Deadline(limits.lookup), stop);
    if (found.addresses.empty()) {
        error = found.error;
        return false;
    }
    const Clock::time_point deadline = Deadline(limits.connect);
    // One connect deadline covers all addresses, so a slow first address leaves less time for the
    // rest.
    for (const ResolvedAddress& address : found.addresses) {
        const int candidate = ::socket(address.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (candidate < 0) continue;
        bool connected = ::connect(candidate, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0;
        if (!connected && errno == EINPROGRESS) {
            const PollOutcome outcome = WaitForFd(candidate, POLLOUT, deadline, stop);
            int failure = 0;
            socklen_t size = sizeof failure;
            // A connect in progress succeeded only when the socket became writable and SO_ERROR
            // reads zero.
            connected = outcome == PollOutcome::Ready &&
                        getsockopt(candidate, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0;
            if (outcome == PollOutcome::TimedOut) error = "the connection took too long";
        }
        if (connected) {
            socket = candidate;
            return true;
        }
        ::close(candidate);
        // After a stop or once the connect deadline has passed, no further address is tried.
        if (stop.Stopped() || Clock::now() >= deadline) break;
    }
    if (stop.Stopped()) error = "stopped";
    if (error.empty()) error = "Cannot connect to host!";
    return false;
}

bool ProbeConnection::Handshake(const std::string& host) {
    SSL_CTX* context = TlsContext::Process().Get();
    if (!context) {
        error = TlsContext::Process().Error();
        return false;
    }
    tls = SSL_new(context);
    if (!tls || SSL_set_fd(tls, socket) != 1) {
        error = "the TLS session could not be made";
        return false;
    }
    const bool verified = PrepareTlsClient(tls, host);
    SSL_set_connect_state(tls);
    // Older errors are cleared so that the queue read after a failed handshake holds this
    // handshake's errors only.
    ERR_clear_error();
    const Clock::time_point deadline = Deadline(limits.connect);
    for (;;) {
        const int result = SSL_connect(tls);
        if (result == 1) return true;
        const short wait = TlsWait(tls, result);
        if (wait == 0) break;
        const PollOutcome outcome = WaitForFd(socket, wait, deadline, stop);
        if (outcome == PollOutcome::Ready) continue;
        error = outcome == PollOutcome::Stopped ? "stopped" : "the server did not answer the TLS handshake in time";
        ERR_clear_error();
        return false;
    }
    // CertificateRefusal's text, when not empty, is reported in place of OpenSSL's own reason.
    error = CertificateRefusal(tls, verified);
    if (error.empty()) {
        char reason[256] = "the TLS handshake failed";
        if (const unsigned long code = ERR_peek_error()) ERR_error_string_n(code, reason, sizeof reason);
        error = reason;
    }
    ERR_clear_error();
    return false;
}

// One read or write that moves at least one byte, waiting for the socket as the plain call or
// the TLS session asks. The bytes moved; 0 at the end of the connection, on an error, when the
// deadline passes or on the stop.
size_t ProbeConnection::Transfer(bool reading, char* data, size_t size, Clock::time_point deadline) {
    for (;;) {
        long moved;
        short wait = reading ? POLLIN : POLLOUT;
        if (tls) {
            // SSL_read and SSL_write take an int length, so a larger request is capped at INT_MAX
            // and the caller loops for the rest.
            const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
            const int result = reading ? SSL_read(tls, data, chunk) : SSL_write(tls, data, chunk);
            moved = result;
            if (result <= 0) wait = TlsWait(tls, result);
            ERR_clear_error();
        } else {
            moved = reading ? ::recv(socket, data, size, 0) : ::send(socket, data, size, MSG_NOSIGNAL);
            // recv returns 0 when the peer closes; only EAGAIN, EWOULDBLOCK and EINTR lead to a
            // wait and a retry.
            if (moved == 0 || (moved < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) wait = 0;
        }
        if (moved > 0) return static_cast<size_t>(moved);
        if (wait == 0 || WaitForFd(socket, wait, deadline, stop) != PollOutcome::Ready) return 0;
    }
}

std::optional<std::string> ProbeConnection::ReadLine() {
    if (socket < 0) return std::nullopt;
    // One deadline covers every read of this line, so a server that trickles bytes cannot stretch
    // it past the reply limit.
    const Clock::time_point deadline = Deadline(limits.reply);
    size_t end;
    while ((end = input.find('\n')) == std::string::npos) {
        // Example: 3000 buffered bytes without a newline return the first 2047 and discard the
        // rest of the buffer, so the next read starts mid-line.
        if (input.size() > kMaxLine) {  // a line without end: its start is all that counts
            std::string start = input.substr(0, kMaxLine);
            input.clear();
            return start;
        }
        char chunk[4096];
        const size_t received = Transfer(true, chunk, sizeof chunk, deadline);
        if (received == 0) return std::nullopt;
        input.append(chunk, received);
    }
    std::string line = input.substr(0, end);
    input.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    return line;
}

bool ProbeConnection::Send(std::string_view line) {
    if (socket < 0) return false;
    std::string bytes(line);
    bytes += "\r\n";
    const Clock::time_point deadline = Deadline(limits.reply);
    // Transfer may write only part of the bytes; the loop continues from the offset until all are
    // sent or a transfer returns 0.
    for (size_t sent = 0; sent < bytes.size();) {
        const size_t written = Transfer(false, bytes.data() + sent, bytes.size() - sent, deadline);
        if (written == 0) return false;
        sent += written;
    }
    return true;
}

void ProbeConnection::Close() {
    // Both handles are reset after freeing, so a repeated Close, as from the destructor after
    // Open's own, does nothing more.
    if (tls) SSL_free(tls);
    tls = nullptr;
    if (socket >= 0) ::close(socket);
    socket = -1;
    input.clear();
}
