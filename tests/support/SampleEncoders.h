#pragma once
// Encoders that make sample parts for the decoder tests and benchmarks, and the text a news
// server sends for a body. Header-only and free of any test framework, so the benchmarks use
// it too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "download/Crc32.h"

inline std::string RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// yEnc data lines of at most lineLength encoded characters (an escape is never split).
inline std::vector<std::string> YencLines(std::string_view data, size_t lineLength = 128) {
    std::vector<std::string> lines(1);
    for (unsigned char byte : data) {
        const unsigned char encoded = static_cast<unsigned char>(byte + 42);
        if (encoded == 0 || encoded == '\n' || encoded == '\r' || encoded == '=') {
            lines.back() += '=';
            lines.back() += static_cast<char>(encoded + 64);
        } else {
            lines.back() += static_cast<char>(encoded);
        }
        if (lines.back().size() >= lineLength) lines.emplace_back();
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

// UUencoded data lines, 45 bytes a line, with '`' for the value 0.
inline std::vector<std::string> UULines(std::string_view data) {
    auto character = [](unsigned value) { return value == 0 ? '`' : static_cast<char>(value + 32); };
    std::vector<std::string> lines;
    for (size_t at = 0; at < data.size(); at += 45) {
        const std::string_view chunk = data.substr(at, 45);
        std::string line(1, character(static_cast<unsigned>(chunk.size())));
        for (size_t i = 0; i < chunk.size(); i += 3) {
            unsigned group = 0;
            for (size_t k = 0; k < 3; ++k)
                group = group << 8 | (i + k < chunk.size() ? static_cast<unsigned char>(chunk[i + k]) : 0u);
            for (int shift = 18; shift >= 0; shift -= 6) line += character((group >> shift) & 63);
        }
        lines.push_back(line);
    }
    return lines;
}

// Base64 lines of lineChars characters, padded with '=' at the end.
inline std::vector<std::string> Base64Lines(std::string_view data, size_t lineChars = 76) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < data.size(); i += 3) {
        const size_t count = std::min<size_t>(3, data.size() - i);
        unsigned group = 0;
        for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < count ? static_cast<unsigned char>(data[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) text += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size(); at += lineChars) lines.push_back(text.substr(at, lineChars));
    return lines;
}

// Appends lines to a list of lines.
inline void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// The CRC-32 of data as a yEnc trailer writes it: eight lower-case hex digits.
inline std::string YencCrc(std::string_view data) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", Crc32(0, data.data(), data.size()));
    return text;
}

// The two header lines of one part of a multi-part yEnc post of a file of fileBytes bytes named
// `name`: "=ybegin" and "=ypart" for `length` bytes from byte `begin` (counted from 0).
inline std::vector<std::string> YencPartHeader(const std::string& name, size_t part, size_t total, size_t fileBytes,
                                               size_t begin, size_t length, size_t lineLength = 128) {
    return {"=ybegin part=" + std::to_string(part) + " total=" + std::to_string(total) +
                " line=" + std::to_string(lineLength) + " size=" + std::to_string(fileBytes) + " name=" + name,
            "=ypart begin=" + std::to_string(begin + 1) + " end=" + std::to_string(begin + length)};
}

// The trailer of that part, with its size and CRC.
inline std::string YencPartTrailer(size_t part, size_t length, const std::string& crc) {
    return "=yend size=" + std::to_string(length) + " part=" + std::to_string(part) + " pcrc32=" + crc;
}

// One part of a multi-part yEnc post as the poster writes it: header, part line, the data
// lines of `chunk` (which starts at byte `begin` of the file, counted from 0), trailer.
inline std::vector<std::string> YencPart(std::string_view chunk, const std::string& name, size_t part, size_t total,
                                         size_t fileBytes, size_t begin, size_t lineLength = 128) {
    std::vector<std::string> lines = YencPartHeader(name, part, total, fileBytes, begin, chunk.size(), lineLength);
    Append(lines, YencLines(chunk, lineLength));
    lines.push_back(YencPartTrailer(part, chunk.size(), YencCrc(chunk)));
    return lines;
}

// Every part of a yEnc post of `data`, partBytes of data per part (the last may be shorter).
inline std::vector<std::vector<std::string>> YencPost(std::string_view data, const std::string& name,
                                                      size_t partBytes, size_t lineLength = 128) {
    std::vector<std::vector<std::string>> parts;
    const size_t total = (data.size() + partBytes - 1) / partBytes;
    for (size_t index = 0; index < total; ++index)
        parts.push_back(YencPart(data.substr(index * partBytes, partBytes), name, index + 1, total, data.size(),
                                 index * partBytes, lineLength));
    return parts;
}

// The body as a news server sends it: lines beginning with '.' get a second one, and every
// line ends with CR LF.
inline std::string ServerText(const std::vector<std::string>& lines) {
    std::string body;
    for (const auto& line : lines) {
        if (!line.empty() && line[0] == '.') body += '.';
        body += line;
        body += "\r\n";
    }
    return body;
}
