/*
 * Produces random sample bytes and NZB text. NzbWriter appends XML to one string and keeps a flag
 * for whether a file's segments element is still open. Text closes that file on a copy, so the
 * writer can keep adding after it is read. Values are XML-escaped.
 */
#include "support/SampleNzb.h"

#include <algorithm>
#include <cstring>

namespace {
std::string XmlEscape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else if (c == '"') escaped += "&quot;";
        else escaped += c;
    }
    return escaped;
}

// Strips only a matching outer pair. An id shorter than two characters, or without both brackets,
// comes back unchanged.
std::string WithoutBrackets(const std::string& messageId) {
    if (messageId.size() >= 2 && messageId.front() == '<' && messageId.back() == '>')
        return messageId.substr(1, messageId.size() - 2);
    return messageId;
}
}  // namespace

std::string FastRandomBytes(size_t count, uint64_t seed) {
    std::string bytes(count, '\0');
    // Multiplying by an odd constant and adding 1 spreads the seed and keeps seed 0 from starting
    // xorshift at zero, where it would stay forever.
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t at = 0; at < count; at += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Each step fills eight bytes in the machine's byte order. The final copy takes only what
        // remains, for example 3 bytes when count is 11.
        std::memcpy(bytes.data() + at, &state, std::min<size_t>(8, count - at));
    }
    return bytes;
}

NzbWriter::NzbWriter()
    : text("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n"
           "<!DOCTYPE nzb PUBLIC \"-//newzBin//DTD NZB 1.1//EN\" \"http://www.newzbin.com/DTD/nzb/nzb-1.1.dtd\">\n"
           "<nzb xmlns=\"http://www.newzbin.com/DTD/2003/nzb\">\n") {}

void NzbWriter::AddFile(const std::string& subject, const std::string& group, const std::string& poster,
                        int64_t date) {
    EndFile();
    text += " <file poster=\"" + XmlEscape(poster) + "\" date=\"" + std::to_string(date) + "\" subject=\"" +
            XmlEscape(subject) + "\">\n  <groups><group>" + XmlEscape(group) + "</group></groups>\n  <segments>\n";
    fileOpen = true;
}

void NzbWriter::AddSegment(int64_t bytes, int number, const std::string& messageId) {
    text += "   <segment bytes=\"" + std::to_string(bytes) + "\" number=\"" + std::to_string(number) + "\">" +
            XmlEscape(WithoutBrackets(messageId)) + "</segment>\n";
}

void NzbWriter::EndFile() {
    if (fileOpen) text += "  </segments>\n </file>\n";
    fileOpen = false;
}

std::string NzbWriter::Text() const {
    NzbWriter ended = *this;
    ended.EndFile();
    return ended.text + "</nzb>\n";
}
