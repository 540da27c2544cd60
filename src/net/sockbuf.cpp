#include "net/sockbuf.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>

#include "net/SocketWait.h"
#include "store/Log.h"

sockbuf::sockbuf(const int& owner)
    : socket(owner),
      buffer(new char[kPutSize + kGetSize]),
      putArea(buffer.get()),
      getArea(buffer.get() + kPutSize) {
    Reset();
}

sockbuf::~sockbuf() = default;

void sockbuf::Reset() {
    setp(putArea, putArea + kPutSize);
    setg(getArea, getArea, getArea);
    receiveTimeoutMs = -1;
}

void sockbuf::StartReply() { watch.StartReply(SocketTimeoutMs()); }

// A plain socket blocks in send with SO_SNDTIMEO; a TLS one waits for room in poll, at most
// SocketTimeout at a time. Waiting to send is the server not reading: it does not count against
// the rate of what it sends.
bool sockbuf::SendAll(const char* data, size_t size) {
    while (size > 0) {
        long sent;
        if (!io) {
            sent = ::send(socket, data, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) Log("Send timed out\n");
                return false;
            }
        } else {
            sent = SSL_write(io, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            if (sent <= 0) {
                const int error = SSL_get_error(io, static_cast<int>(sent));
                if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
                int64_t waited = 0;
                const int64_t limit = SocketTimeoutMs();
                if (WaitForSocket(socket, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, limit > 0 ? limit : -1,
                                  waited) != SocketWaitResult::Ready) {
                    Log("Send timed out\n");
                    return false;
                }
                continue;
            }
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool sockbuf::StillMoving() {
    if (watch.Moving()) return true;
    Log("Connection too slow: under %lld bytes/s for %lld s of waiting\n",
        static_cast<long long>(TransferWatch::kMinBytesPerSecond),
        static_cast<long long>(TransferWatch::kRatePeriods * SocketTimeoutMs() / 1000));
    return false;
}

sockbuf::Fetch sockbuf::TimedOut(bool forLine) {
    if (forLine)
        Log("Reply line not complete in time\n");
    else
        Log("Receive timed out\n");
    return Fetch::TimedOut;
}

bool sockbuf::WaitReceive(short events, bool forLine) {
    if (!StillMoving()) return false;  // judged before the wait, on every byte received so far
    const int64_t limit = watch.WaitLimitMs(forLine);
    int64_t waited = 0;
    const SocketWaitResult result =
        limit == 0 ? SocketWaitResult::TimedOut : WaitForSocket(socket, events, limit, waited);
    watch.Waited(waited, forLine);
    if (result == SocketWaitResult::TimedOut) TimedOut(forLine);
    return result == SocketWaitResult::Ready;
}

// A plain socket blocks in recv with SO_RCVTIMEO: one system call per receive. The time-out is
// changed only when a line's budget has run low.
sockbuf::Fetch sockbuf::ReceivePlain(char* data, size_t size, bool forLine, size_t& received) {
    using Clock = std::chrono::steady_clock;
    if (!StillMoving()) return Fetch::TimedOut;
    const int64_t limit = watch.WaitLimitMs(forLine);
    if (limit == 0) return TimedOut(forLine);
    // A budget all but whole keeps the time-out as it is.
    const int64_t timeout = limit < 0 ? 0 : limit + kTimeoutSlackMs >= SocketTimeoutMs() ? SocketTimeoutMs() : limit;
    if (timeout != receiveTimeoutMs) {
        timeval value{};
        value.tv_sec = static_cast<time_t>(timeout / 1000);
        value.tv_usec = static_cast<suseconds_t>(timeout % 1000 * 1000);
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
        receiveTimeoutMs = timeout;
    }
    for (;;) {
        const auto start = Clock::now();
        const ssize_t got = ::recv(socket, data, size, 0);
        watch.Waited(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), forLine);
        if (got > 0) {
            received = static_cast<size_t>(got);
            return Fetch::Data;
        }
        if (got == 0) return Fetch::Ended;  // closed by the peer
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return TimedOut(forLine);
        return Fetch::Ended;
    }
}

// A TLS socket is non-blocking and waits in poll: a server that drips a record a byte at a time
// cannot hold SSL_read, which would otherwise read on as long as each byte comes in time.
sockbuf::Fetch sockbuf::Receive(char* data, size_t size, bool forLine, size_t& received) {
    if (!io) {
        const Fetch fetched = ReceivePlain(data, size, forLine, received);
        if (fetched == Fetch::Data) watch.Received(received);
        return fetched;
    }
    for (;;) {
        const int got = SSL_read(io, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
        if (got > 0) {
            received = static_cast<size_t>(got);
            break;
        }
        const int error = SSL_get_error(io, got);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return Fetch::Ended;
        if (!WaitReceive(error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN, forLine)) return Fetch::TimedOut;
    }
    watch.Received(received);
    return Fetch::Data;
}

sockbuf::Fetch sockbuf::Fill(bool forLine) {
    if (socket < 0) return Fetch::Ended;
    const size_t unread = static_cast<size_t>(egptr() - gptr());
    if (gptr() != getArea) std::memmove(getArea, gptr(), unread);
    setg(getArea, getArea, getArea + unread);
    if (unread == kGetSize) return Fetch::Data;  // full already; the caller decides
    size_t room = kGetSize - unread;
    if (budget) room = std::clamp<size_t>(budget->Allow(room), 1, room);
    size_t received = 0;
    const Fetch fetched = Receive(getArea + unread, room, forLine, received);
    if (budget) budget->Received(room, fetched == Fetch::Data ? received : 0);
    if (fetched == Fetch::Data) setg(getArea, getArea, getArea + unread + received);
    return fetched;
}

sockbuf::ReadResult sockbuf::ReadLine(std::string_view& line, size_t bufferSize) {
    // At most bufferSize - 1 characters fit, and a line must fit in the get area with its LF.
    const size_t maxChars = std::min(bufferSize > 0 ? bufferSize - 1 : 0, kGetSize - 1);
    size_t scanned = 0;
    watch.StartLine();
    for (;;) {
        char* begin = gptr();
        const size_t available = static_cast<size_t>(egptr() - begin);
        const size_t window = std::min(available, maxChars + 1);
        if (window > scanned) {
            if (const void* lf = std::memchr(begin + scanned, '\n', window - scanned)) {
                const size_t length = static_cast<size_t>(static_cast<const char*>(lf) - begin);
                line = std::string_view(begin, length);
                setg(getArea, begin + length + 1, egptr());
                return ReadResult::Line;
            }
            scanned = window;
        }
        if (available > maxChars) {
            line = std::string_view(begin, maxChars);
            setg(getArea, begin + maxChars, egptr());
            return ReadResult::TooLong;
        }
        const Fetch fetched = Fill(true);
        if (fetched != Fetch::Data) {
            // The last bytes of a connection that ended are its last line; a line that did not
            // come in time is not a line.
            begin = gptr();
            line = std::string_view(begin, available);
            setg(getArea, egptr(), egptr());
            return available && fetched == Fetch::Ended ? ReadResult::LastLine : ReadResult::Failed;
        }
    }
}

sockbuf::BlockResult sockbuf::ReadBlock(LineBlock& block, size_t maxBytes, const ReceiveObserver& onReceive) {
    block.Clear();
    // Room for the block at its largest from the start, so that it never grows (and is copied)
    // on the way: the memory only takes what is received.
    if (maxBytes <= kMaxReserve) {
        block.Reserve(maxBytes + kGetSize, maxBytes / kLineCost + kGetSize);
    }
    for (;;) {
        const size_t available = static_cast<size_t>(egptr() - gptr());
        if (available == 0) {
            setg(getArea, getArea, getArea);
            if (Fill() != Fetch::Data) return BlockResult::Broken;
            continue;
        }
        // What follows the end line (the next reply, when requests are pipelined) stays unread.
        bool ended = false;
        const size_t taken = block.Append(std::string_view(gptr(), available), ended);
        setg(getArea, gptr() + taken, egptr());
        if (onReceive && !onReceive(taken)) return BlockResult::Cancelled;
        if (ended) return BlockResult::Complete;
        if (block.data.size() > maxBytes || block.LineCount() > maxBytes / kLineCost) return BlockResult::TooLarge;
    }
}

sockbuf::int_type sockbuf::overflow(int_type c) {
    if (socket < 0) return traits_type::eof();
    const size_t pending = static_cast<size_t>(pptr() - pbase());
    if (pending > 0 && !SendAll(pbase(), pending)) return traits_type::eof();
    setp(putArea, putArea + kPutSize);
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

sockbuf::int_type sockbuf::underflow() {
    if (socket < 0) return traits_type::eof();
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    setg(getArea, getArea, getArea);
    if (Fill() != Fetch::Data) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

bool sockbuf::SendOutput() { return !traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof()); }

int sockbuf::sync() {
    if (traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof())) return -1;
    setg(getArea, getArea, getArea);
    StartReply();
    return 0;
}
