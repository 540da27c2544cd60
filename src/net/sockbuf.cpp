#include "net/sockbuf.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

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

bool sockbuf::SendAll(const char* data, size_t size) {
    while (size > 0) {
        long sent;
        if (io) {
            sent = SSL_write(io, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            if (sent <= 0 && errno == EINTR && SSL_get_error(io, static_cast<int>(sent)) == SSL_ERROR_WANT_WRITE)
                continue;
        } else {
            sent = ::send(socket, data, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
        }
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

long sockbuf::Receive(char* data, size_t size) {
    for (;;) {
        long received;
        if (io) {
            received = SSL_read(io, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            if (received <= 0 && errno == EINTR && SSL_get_error(io, static_cast<int>(received)) == SSL_ERROR_WANT_READ)
                continue;
        } else {
            received = ::recv(socket, data, size, 0);
            if (received < 0 && errno == EINTR) continue;
        }
        return received;
    }
}

bool sockbuf::Fill() {
    if (socket < 0) return false;
    const size_t unread = static_cast<size_t>(egptr() - gptr());
    if (gptr() != getArea) std::memmove(getArea, gptr(), unread);
    setg(getArea, getArea, getArea + unread);
    if (unread == kGetSize) return true;  // full already; the caller decides
    const long received = Receive(getArea + unread, kGetSize - unread);
    if (received <= 0) return false;  // 0: closed by the peer; < 0: time-out or error
    setg(getArea, getArea, getArea + unread + static_cast<size_t>(received));
    return true;
}

sockbuf::ReadResult sockbuf::ReadLine(std::string_view& line, size_t bufferSize) {
    // At most bufferSize - 1 characters fit, and a line must fit in the get area with its LF.
    const size_t maxChars = std::min(bufferSize > 0 ? bufferSize - 1 : 0, kGetSize - 1);
    size_t scanned = 0;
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
        if (!Fill()) {
            begin = gptr();
            line = std::string_view(begin, available);
            setg(getArea, egptr(), egptr());
            return available ? ReadResult::LastLine : ReadResult::Failed;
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
            if (!Fill()) return BlockResult::Broken;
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
    if (!Fill()) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

int sockbuf::sync() {
    if (traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof())) return -1;
    setg(getArea, getArea, getArea);
    return 0;
}
