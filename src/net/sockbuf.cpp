#include "net/sockbuf.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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
}

void sockbuf::StartReply() { watch.StartReply(SocketTimeoutMs()); }

// A send waits for room in the socket's buffer at most SocketTimeout at a time. Waiting to send
// is the server not reading: it does not count against the rate of what it sends.
bool sockbuf::SendAll(const char* data, size_t size) {
    while (size > 0) {
        long sent;
        short want = POLLOUT;
        if (io) {
            sent = SSL_write(io, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            if (sent <= 0) {
                const int error = SSL_get_error(io, static_cast<int>(sent));
                if (error == SSL_ERROR_WANT_READ) want = POLLIN;
                else if (error != SSL_ERROR_WANT_WRITE) return false;
            }
        } else {
            sent = ::send(socket, data, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        }
        if (sent > 0) {
            data += sent;
            size -= static_cast<size_t>(sent);
            continue;
        }
        if (sent == 0 && !io) return false;
        int64_t waited = 0;
        const int64_t limit = SocketTimeoutMs();
        if (WaitForSocket(socket, want, limit > 0 ? limit : -1, waited) != SocketWaitResult::Ready) {
            Log("Send timed out\n");
            return false;
        }
    }
    return true;
}

bool sockbuf::WaitReceive(short events, bool forLine) {
    // Judged before the wait, on every byte received so far.
    if (!watch.Moving()) {
        Log("Connection too slow: under %lld bytes/s for %lld s of waiting\n",
            static_cast<long long>(TransferWatch::kMinBytesPerSecond),
            static_cast<long long>(TransferWatch::kRatePeriods * SocketTimeoutMs() / 1000));
        return false;
    }
    const int64_t limit = watch.WaitLimitMs(forLine);
    int64_t waited = 0;
    const SocketWaitResult result = limit == 0 ? SocketWaitResult::TimedOut : WaitForSocket(socket, events, limit, waited);
    watch.Waited(waited, forLine);
    if (result == SocketWaitResult::TimedOut) {
        if (forLine)
            Log("Reply line not complete in time\n");
        else
            Log("Receive timed out\n");
        return false;
    }
    return result == SocketWaitResult::Ready;
}

sockbuf::Fetch sockbuf::Receive(char* data, size_t size, bool forLine, size_t& received) {
    for (;;) {
        short want = POLLIN;
        if (io) {
            const int got = SSL_read(io, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            if (got > 0) {
                received = static_cast<size_t>(got);
                break;
            }
            const int error = SSL_get_error(io, got);
            if (error == SSL_ERROR_WANT_WRITE) want = POLLOUT;
            else if (error != SSL_ERROR_WANT_READ) return Fetch::Ended;
        } else {
            const ssize_t got = ::recv(socket, data, size, 0);
            if (got > 0) {
                received = static_cast<size_t>(got);
                break;
            }
            if (got == 0) return Fetch::Ended;  // closed by the peer
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return Fetch::Ended;
        }
        if (!WaitReceive(want, forLine)) return Fetch::TimedOut;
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
    size_t received = 0;
    const Fetch fetched = Receive(getArea + unread, kGetSize - unread, forLine, received);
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
    size_t lineStart = 0;
    for (;;) {
        const size_t available = static_cast<size_t>(egptr() - gptr());
        if (available == 0) {
            setg(getArea, getArea, getArea);
            if (Fill() != Fetch::Data) return BlockResult::Broken;
            continue;
        }
        // Whole receives are appended at once; the line ends are found in the appended copy.
        size_t scanFrom = block.data.size();
        block.data.append(gptr(), available);
        setg(getArea, egptr(), egptr());
        if (onReceive && !onReceive(available)) return BlockResult::Cancelled;
        const char* data = block.data.data();
        const size_t size = block.data.size();
        while (scanFrom < size) {
            const void* lf = std::memchr(data + scanFrom, '\n', size - scanFrom);
            if (!lf) break;
            const size_t lfAt = static_cast<size_t>(static_cast<const char*>(lf) - data);
            if (lfAt - lineStart >= 2 && data[lineStart] == '.' && data[lineStart + 1] == '\r') {
                // Bytes after the terminator still sit at the end of the get area: unread again.
                const size_t after = size - (lfAt + 1);
                setg(getArea, egptr() - after, egptr());
                block.data.resize(lineStart);
                return BlockResult::Complete;
            }
            block.lineEnds.push_back(lfAt);
            lineStart = lfAt + 1;
            scanFrom = lineStart;
        }
        if (block.data.size() > maxBytes || block.lineEnds.size() > maxBytes / kLineCost) return BlockResult::TooLarge;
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

int sockbuf::sync() {
    if (traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof())) return -1;
    setg(getArea, getArea, getArea);
    StartReply();
    return 0;
}
