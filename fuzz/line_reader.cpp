// The line reader under every NNTP exchange takes whatever a server sends: lines of any length,
// any bytes, bodies without their end. The input is fed through a socket pair; the first byte
// picks the line buffer size.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <istream>

#include "net/sockbuf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    const size_t bufferSize = 1 + data[0] * 4;
    const size_t sent = static_cast<size_t>(write(pair[1], data + 1, size - 1));
    close(pair[1]);
    if (sent == size - 1) {
        sockbuf lines(pair[0]);
        std::string_view line;
        size_t consumed = 0;
        for (;;) {
            const auto result = lines.ReadLine(line, bufferSize);
            if (line.size() >= bufferSize) __builtin_trap();
            consumed += line.size();
            if (result != sockbuf::ReadResult::Line) break;
            if (line == ".\r") break;
        }
        LineBlock block;
        if (lines.ReadBlock(block, 1 << 20) == sockbuf::BlockResult::Complete) {
            for (size_t i = 0; i < block.LineCount(); ++i)
                if (block.Line(i).find('\n') != std::string_view::npos) __builtin_trap();
        }
        std::istream stream(&lines);
        char buffer[64];
        while (stream.getline(buffer, sizeof buffer)) {
        }
    }
    close(pair[0]);
    return 0;
}
