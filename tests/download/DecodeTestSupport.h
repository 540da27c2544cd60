#pragma once
// Helpers for the decoder tests: encoders that build test parts, parts as a news server
// delivers them (CR LF, dot-stuffed), and a fixture with a download directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "download/Decoder.h"
#include "download/DecoderState.h"
#include "download/PartLines.h"
#include "support/TempDataDir.h"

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

// The body as a news server sends it: lines beginning with '.' get a second one, and every
// line ends with CR LF. Split again by PartLines, as the download thread does.
inline PartLines ServerPart(const std::vector<std::string>& lines) {
    std::string body;
    for (const auto& line : lines) {
        if (!line.empty() && line[0] == '.') body += '.';
        body += line;
        body += "\r\n";
    }
    PartLines part;
    part.AssignText(body);
    return part;
}

// One first part for a decoder, and what it must give.
struct FirstPartCase {
    const char* what;
    std::vector<std::string> lines;
    int sections;      // what DecodeFirstPart returns
    std::string file;  // the one file it must make in the download directory; "" for none
    std::string bytes;
};

class DecodeTest : public ::testing::Test {
protected:
    // Decodes each case's lines as the first part of a fresh attachment and finishes it.
    template <class DecoderType>
    void ExpectFirstParts(const std::vector<FirstPartCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            DecoderType decoder(MakeSetup());
            EXPECT_EQ(decoder.DecodeFirstPart(ServerPart(c.lines)), c.sections);
            EXPECT_TRUE(decoder.Finish());
            if (c.file.empty()) {
                EXPECT_TRUE(FileNames().empty());
                continue;
            }
            EXPECT_EQ(FileNames(), std::vector<std::string>{c.file});
            EXPECT_EQ(FileText(c.file), c.bytes);
            EXPECT_EQ(decoder.OutputPath(), dir + c.file);
            EXPECT_EQ(decoder.Status(), DecoderStatus::Finished);
        }
    }

    DecodeTest() : dir(temp.root() + "/downloads/") { std::filesystem::create_directories(dir); }

    DecoderSetup MakeSetup(OutputNaming naming = {}) const {
        return DecoderSetup::ForAttachment("the subject (1/1)", dir, naming);
    }
    std::string FileText(const std::string& name) const { return ReadFile(dir + name); }
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDataDir temp;
    std::string dir;
};
