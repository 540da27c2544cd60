#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "download/YencLineDecoder.h"

namespace {
// The rule, one byte at a time: a bare CR or LF is dropped first; then minus 42; '=' escapes
// the next byte (minus 64 more); a '=' at the end of the line escapes a NUL.
std::string Reference(std::string line) {
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '=') {
            ++i;
            c = static_cast<unsigned char>((i < line.size() ? static_cast<unsigned char>(line[i]) : 0) - 64);
        }
        out += static_cast<char>(c - 42);
    }
    return out;
}

// Runs a kernel on an input buffer of exactly the line's size, so that a read past the line
// shows under AddressSanitizer.
std::string DecodeWith(YencLineKernel decode, const std::string& line) {
    std::unique_ptr<char[]> input(new char[line.size() ? line.size() : 1]);
    std::copy(line.begin(), line.end(), input.get());
    std::string out(line.size() + kYencOutputSlack, '\0');
    const size_t written = decode(input.get(), line.size(), out.data());
    EXPECT_LE(written, line.size());
    out.resize(written);
    return out;
}

// Lines that hit every case of the fast paths: escapes at block edges, "==" runs, a trailing
// '=', and random lines of every length from 0 to 300 with many escapes.
std::vector<std::string> TrickyLines() {
    std::vector<std::string> lines = {"", "=", "==", "===", "...", "=J", "a=", "x=J=", std::string(1500, 'k'),
                                      "\r", "\n", "=\r", "=\rJ", "a\r\nb", "=\n\r=J"};
    for (size_t edge : {7, 8, 15, 16, 17, 31, 32, 63, 64, 65, 127, 128}) {
        std::string line(200, 'q');
        line[edge] = '=';
        lines.push_back(line);
        line[edge + 1] = '=';
        lines.push_back(line);
        lines.push_back(line.substr(0, edge + 1));
        // A bare CR at the edge, and right after an escape at the edge.
        std::string broken(200, 'q');
        broken[edge] = '\r';
        lines.push_back(broken);
        broken[edge] = '=';
        broken[edge + 1] = '\r';
        lines.push_back(broken);
        lines.push_back(broken.substr(0, edge + 2));
    }
    std::mt19937 random(1234);
    const char alphabet[] = {'=', '=', 'A', 'z', '\0', '\x80', '\xff', '.', ' ', '\t'};
    const char withBreaks[] = {'=', 'A', 'z', '\r', '\n', '\xff', 'q', 'q', 'q', 'q', 'q', 'q'};
    for (size_t length = 0; length <= 300; ++length) {
        for (int round = 0; round < 4; ++round) {
            std::string line(length, '\0');
            for (char& c : line)
                c = round == 0   ? static_cast<char>(random())
                    : round == 3 ? withBreaks[random() % sizeof withBreaks]
                                 : alphabet[random() % sizeof alphabet];
            lines.push_back(line);
        }
    }
    return lines;
}
}  // namespace

TEST(YencLineDecoder, EveryPathGivesTheSameBytes) {
    const std::vector<std::string> lines = TrickyLines();
    for (const auto& kernel : YencKernels()) {
        if (!kernel.supported()) continue;
        for (const auto& line : lines) ASSERT_EQ(DecodeWith(kernel.decode, line), Reference(line)) << kernel.name << ": " << line;
    }
    EXPECT_EQ(DecodeWith(YencLineDecoder(), "=J"), Reference("=J"));
}

TEST(YencLineDecoder, SingleCases) {
    for (const auto& kernel : YencKernels()) {
        if (!kernel.supported()) continue;
        EXPECT_EQ(DecodeWith(kernel.decode, "=J"), std::string(1, char(224))) << kernel.name;
        EXPECT_EQ(DecodeWith(kernel.decode, "k="), std::string({char('k' - 42), char(150)})) << kernel.name;
        EXPECT_EQ(DecodeWith(kernel.decode, ""), "") << kernel.name;
        // A bare CR or LF is not data, wherever it stands.
        EXPECT_EQ(DecodeWith(kernel.decode, "k\rk"), DecodeWith(kernel.decode, "kk")) << kernel.name;
        EXPECT_EQ(DecodeWith(kernel.decode, std::string(40, 'k') + "\n" + std::string(40, 'k')),
                  DecodeWith(kernel.decode, std::string(80, 'k')))
            << kernel.name;
        EXPECT_EQ(DecodeWith(kernel.decode, "=\rJ"), std::string(1, char(224))) << kernel.name;
    }
}
