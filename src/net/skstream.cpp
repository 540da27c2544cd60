/*
 * Implements the NNTP connection stream. open resolves the host and tries each address with a
 * non-blocking connect until one succeeds, then either switches to blocking sends or runs a
 * poll-driven TLS handshake. All sending and reading goes through the sockbuf member, and skstream
 * turns its results into stream state bits. Once any bit is set, later commands and reads return
 * false.
 */
#include "net/skstream.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "net/CommandArgument.h"
#include "net/SlotSocket.h"
#include "net/SocketWait.h"
#include "net/TlsContext.h"
#include "net/TlsVerification.h"
#include "store/Log.h"
#include "store/ProcessSettings.h"

namespace {
void SetNoDelay(int socket) {
    const int on = 1;
    // Turns off Nagle's algorithm so short command lines leave at once; a failure here is ignored.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A plain connection blocks in its sends and receives, each bounded by SocketTimeout (the
// stream buffer shortens the receive time-out when a reply line's budget runs low). A TLS one
// stays non-blocking and waits in poll.
bool MakeBlocking(int socket) {
    const int flags = fcntl(socket, F_GETFL);
    if (flags < 0 || fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
    const int64_t milliseconds = SocketTimeoutMs();
    timeval limit{};
    // Only whole seconds are used, e.g. 2500 ms gives a 2 s send time-out; the receive time-out is
    // set later by the buffer.
    limit.tv_sec = static_cast<time_t>(milliseconds / 1000);  // 0: no time-out
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return true;
}

int64_t TimeoutLimit() {
    const int64_t limit = SocketTimeoutMs();
    return limit > 0 ? limit : -1;
}

// Waits for a non-blocking connect to finish. True when the socket is connected.
bool FinishConnect(int socket) {
    int64_t waited = 0;
    // A hang-up or error also counts as Ready, so SO_ERROR below decides whether the connect
    // really succeeded.
    if (WaitForSocket(socket, POLLOUT, TimeoutLimit(), waited) != SocketWaitResult::Ready) return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
    errno = error;
    return error == 0;
}

// Why a handshake failed when the library queued no error: the peer closed the connection or
// the socket time-out ran out, with the system's reason where it gave one.
std::string HandshakeFailure(int sslError, int systemError) {
    // A wait that ended without readiness leaves the last WANT_READ or WANT_WRITE in sslError, so
    // it is reported as a time-out.
    const bool timedOut = sslError == SSL_ERROR_WANT_READ || sslError == SSL_ERROR_WANT_WRITE ||
                          systemError == EAGAIN || systemError == EWOULDBLOCK || systemError == ETIMEDOUT;
    std::string reason;
    if (timedOut)
        reason = "the server did not answer the TLS handshake in time";
    else if (sslError == SSL_ERROR_SYSCALL || sslError == SSL_ERROR_ZERO_RETURN)
        reason = "the server closed the connection during the TLS handshake";
    else
        reason = "the TLS handshake failed (error " + std::to_string(sslError) + ")";
    if (systemError != 0) reason += std::string(" (") + std::strerror(systemError) + ")";
    return reason;
}
}  // namespace

skstream::skstream() : std::iostream(nullptr), buffer(m_socket) { init(&buffer); }

skstream::~skstream() {
    const bool wasOpen = is_open();
    close();
    if (!wasOpen) Log("Socket closed!\n");
    FreeTls();
}

void skstream::open(const std::string& host, uint16_t port, bool useTls) {
    // Everything from a previous connection is dropped first: socket, TLS session, state bits and
    // old error text.
    if (is_open()) close();
    FreeTls();
    clear();
    lastError.clear();
    if (!ConnectSocket(host, port)) return;
    SetNoDelay(m_socket);
    // Either setup failure closes the socket, so is_open is false and lastError holds the reason.
    if (useTls ? !StartTls(host) : !MakeBlocking(m_socket)) {
        CloseSocket();
        return;
    }
    buffer.StartReply();  // the greeting
}

bool skstream::ConnectSocket(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    const std::string service = std::to_string(port);
    // A nonzero result or an empty address list ends the open before any socket is made.
    const int resolved = getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses);
    if (resolved != 0 || !addresses) {
        Log("getaddrinfo: %s\n", gai_strerror(resolved));
        lastError = "cannot resolve remote host!";
        return false;
    }
    // m_socket is -1 on entry, and the loop stops at the first address that connects, because
    // m_socket then becomes non-negative.
    for (addrinfo* address = addresses; address && m_socket < 0; address = address->ai_next) {
        const int candidate = ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (candidate < 0) continue;
        if (slotSocket && !slotSocket->Attach(candidate)) {  // the work was cancelled
            ::close(candidate);
            break;
        }
        // Only EINPROGRESS leads to the bounded wait in FinishConnect; any other connect error
        // fails this address.
        const bool connected = ::connect(candidate, address->ai_addr, address->ai_addrlen) == 0 ||
                               (errno == EINPROGRESS && FinishConnect(candidate));
        if (connected) {
            m_socket = candidate;
        } else {
            Log("connect: %s\n", std::strerror(errno));
            if (slotSocket) slotSocket->Detach(candidate);
            ::close(candidate);
        }
    }
    freeaddrinfo(addresses);
    // This also covers a cancelled attach: the loop broke with m_socket still -1.
    if (m_socket < 0) {
        lastError = "Cannot connect to host!";
        return false;
    }
    return true;
}

bool skstream::StartTls(const std::string& host) {
    TlsContext& context = TlsContext::Process();
    if (!context.Get()) {
        lastError = context.Error();
        return false;
    }
    tls = SSL_new(context.Get());
    if (!tls) {
        ReportTlsErrors("SSL_new");
        return false;
    }
    const bool verify = PrepareTlsClient(tls, host);
    if (SSL_set_fd(tls, m_socket) != 1) {  // a socket BIO that does not close the socket
        ReportTlsErrors("SSL_set_fd");
        return false;
    }
    SSL_set_connect_state(tls);
    ERR_clear_error();  // what is queued after the handshake is its own
    // The whole handshake gets SocketTimeout: a server that drips it must not hold the slot.
    int64_t left = TimeoutLimit();
    int connected, sslError, systemError;
    // Each pass lets SSL_connect go as far as the non-blocking socket allows, then waits in the
    // direction it asked for. Any other error ends the loop.
    for (;;) {
        errno = 0;
        connected = SSL_connect(tls);
        if (connected > 0) {
            buffer.SetTls(tls);
            return true;
        }
        systemError = errno;
        sslError = SSL_get_error(tls, connected);
        const short events = sslError == SSL_ERROR_WANT_READ ? POLLIN : sslError == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
        if (events == 0) break;
        int64_t waited = 0;
        const SocketWaitResult ready = WaitForSocket(m_socket, events, left, waited);
        // Each wait shrinks the budget, e.g. 10000 ms left and a 4000 ms wait leave 6000. It never
        // drops below 0, and -1 stays unbounded.
        if (left >= 0) left = left > waited ? left - waited : 0;
        if (ready != SocketWaitResult::Ready) {
            systemError = errno;
            break;
        }
    }
    // A refused certificate's reason goes in front, e.g. "Certificate not trusted (<reason>).
    // SSL_connect: ...".
    const std::string refusal = CertificateRefusal(tls, verify);
    ReportTlsErrors("SSL_connect");
    // Only when the library queued nothing does the peer-closed or time-out explanation stand in.
    if (lastError.empty()) {
        lastError = "SSL_connect: " + HandshakeFailure(sslError, systemError);
        Log("%s\n", lastError.c_str());
    }
    if (!refusal.empty()) {
        Log("%s\n", refusal.c_str());
        lastError = refusal + ". " + lastError;
    }
    return false;
}

void skstream::ReportTlsErrors(const char* prefix) {
    while (const unsigned long code = ERR_get_error()) {
        char rendered[1024];
        ERR_error_string_n(code, rendered, sizeof rendered);
        char group[1200];
        std::snprintf(group, sizeof group, "%s: %d: %s ", prefix, static_cast<int32_t>(code), rendered);
        lastError += group;
        Log("%s: %d: %s\n", prefix, static_cast<int32_t>(code), rendered);
    }
}

void skstream::close() {
    if (!is_open()) return;
    // QUIT is sent only on a good stream. The flush goes through sync, which also discards unread
    // input.
    if (SocketsGracefully.load(std::memory_order_relaxed) && good()) {
        write("QUIT\r\n", 6);
        flush();
    }
    CloseSocket();
}

void skstream::CloseSocket() {
    if (m_socket < 0) return;
    // The buffer drops its TLS pointer and its unsent and unread bytes before the session is freed
    // below, so it never uses a freed session.
    buffer.SetTls(nullptr);
    buffer.Reset();
    if (slotSocket) slotSocket->Detach(m_socket);
    // On Linux the number is released even when close reports an error: never close it twice.
    if (::close(m_socket) == 0)
        Log("Socket closed!\n");
    else
        Log("cannot close the socket!\n");
    m_socket = -1;
    FreeTls();
}

void skstream::FreeTls() {
    if (tls) SSL_free(tls);
    tls = nullptr;
}

bool skstream::WriteCommand(std::string_view verb, std::string_view argument) {
    if (!IsSafeCommandArgument(verb) || !IsSafeCommandArgument(argument)) {
        Log("Command refused: an argument holds a line break or NUL\n");
        return false;
    }
    if (!good()) return false;
    write(verb.data(), static_cast<std::streamsize>(verb.size()));
    if (!argument.empty()) {
        put(' ');
        write(argument.data(), static_cast<std::streamsize>(argument.size()));
    }
    write("\r\n", 2);
    return good();
}

bool skstream::SendCommand(std::string_view verb, std::string_view argument) {
    if (!WriteCommand(verb, argument)) return false;
    flush();
    return good();
}

bool skstream::SendCommandAhead(std::string_view verb, std::string_view argument) {
    if (!WriteCommand(verb, argument)) return false;
    // SendOutput sends the put area without sync, so unread bytes and the current reply's budget
    // stay; a failed send marks the stream bad.
    if (!buffer.SendOutput()) setstate(std::ios::badbit);
    return good();
}

bool skstream::ReadLine(std::string_view& line, size_t bufferSize) {
    line = {};
    // This is reset on every call, so SkipOverlongLine acts only right after the read that
    // overflowed.
    lastLineTooLong = false;
    if (!good()) {
        setstate(failbit);
        return false;
    }
    switch (buffer.ReadLine(line, bufferSize)) {
    case sockbuf::ReadResult::Line:
        return true;
    // The connection ended after a final line with no LF. The line is still returned, and eof
    // makes the next read fail.
    case sockbuf::ReadResult::LastLine:
        setstate(eofbit);
        return true;
    case sockbuf::ReadResult::TooLong:
        lastLineTooLong = true;
        setstate(failbit);
        return false;
    case sockbuf::ReadResult::Failed:
        setstate(eofbit | failbit);
        return false;
    }
    return false;
}

void skstream::SetReceiveBudget(std::unique_ptr<ReceiveBudget> budget) {
    receiveBudget = std::move(budget);
    buffer.SetReceiveBudget(receiveBudget.get());
}

std::string skstream::GetLine(size_t bufferSize) {
    std::string_view line;
    return ReadLine(line, bufferSize) ? std::string(line) : std::string();
}

bool skstream::SkipOverlongLine(size_t maxBytes, size_t* dropped) {
    if (dropped) *dropped = 0;
    // Recovery applies only when the sole failure was an over-long line; bad or eof means the
    // connection is unusable.
    if (!lastLineTooLong || bad() || eof()) return false;
    lastLineTooLong = false;
    clear();
    std::string_view piece;
    size_t total = 0;
    for (;;) {
        // Each read takes up to kGetSize - 1 bytes; TooLong means that chunk ended without an LF.
        const sockbuf::ReadResult result = buffer.ReadLine(piece, sockbuf::kGetSize);
        total += piece.size();
        if (dropped) *dropped = total;
        // Example: with maxBytes 1000, pieces of 600 and 500 fail on the second, because 1100
        // exceeds the limit even if that piece held the LF.
        if (total > maxBytes) {
            setstate(failbit);
            return false;
        }
        switch (result) {
        case sockbuf::ReadResult::Line:
            return true;
        case sockbuf::ReadResult::TooLong:
            continue;  // a full get area of the same line: read on
        case sockbuf::ReadResult::LastLine:
        case sockbuf::ReadResult::Failed:
            setstate(eofbit | failbit);
            return false;
        }
    }
}

sockbuf::BlockResult skstream::ReadBlock(LineBlock& block, size_t maxBytes, const sockbuf::ReceiveObserver& onReceive) {
    if (!good()) {
        setstate(failbit);
        block.Clear();
        return sockbuf::BlockResult::Broken;
    }
    const auto result = buffer.ReadBlock(block, maxBytes, onReceive);
    // Broken marks the connection ended; TooLarge and Cancelled only fail the stream, leaving the
    // rest of the data unread on the socket.
    if (result == sockbuf::BlockResult::Broken) setstate(eofbit | failbit);
    if (result == sockbuf::BlockResult::TooLarge || result == sockbuf::BlockResult::Cancelled) setstate(failbit);
    return result;
}
