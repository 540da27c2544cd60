/*
 * Turns a WindowPlacement into letter text and back. StoredFields lists the eleven fields as
 * pointers in stored order, so encoding and decoding walk the same order. Each field is four
 * little-endian bytes, and the letter-pair codec writes each byte as two letters.
 */
#include "store/PlacementCodec.h"

#include <array>

namespace {
// The record's fields in their stored order.
std::array<int32_t*, 11> StoredFields(WindowPlacement& p) {
    return {&p.length, &p.flags, &p.showCmd, &p.minX, &p.minY, &p.maxX, &p.maxY, &p.left, &p.top, &p.right, &p.bottom};
}
}  // namespace

std::string EncodeLetterPairs(std::span<const uint8_t> bytes) {
    std::string letters;
    letters.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        // Low half first: byte 0x3C gives "M" (A+12), then "D" (A+3).
        letters += static_cast<char>('A' + (byte & 0x0F));
        letters += static_cast<char>('A' + (byte >> 4));
    }
    return letters;
}

std::optional<std::vector<uint8_t>> DecodeLetterPairs(std::string_view letters) {
    if (letters.empty() || letters.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(letters.size() / 2);
    for (size_t i = 0; i < letters.size(); i += 2) {
        const int low = letters[i] - 'A';
        const int high = letters[i + 1] - 'A';
        // Any character before "A" or after "P" gives a half outside 0..15 and refuses the whole
        // text.
        if (low < 0 || low > 15 || high < 0 || high > 15) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::string EncodePlacement(const WindowPlacement& placement) {
    WindowPlacement record = placement;
    record.length = static_cast<int32_t>(kPlacementBytes);
    std::vector<uint8_t> bytes;
    bytes.reserve(kPlacementBytes);
    for (const int32_t* field : StoredFields(record)) {
        // The unsigned cast keeps the shifts well defined for negative coordinates; -1 gives four
        // 0xFF bytes.
        const auto value = static_cast<uint32_t>(*field);
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    return EncodeLetterPairs(bytes);
}

std::optional<WindowPlacement> DecodePlacement(std::string_view letters) {
    const auto bytes = DecodeLetterPairs(letters);
    // A text of the wrong size is refused even when its letters are valid, so a short or long
    // record never fills only some fields.
    if (!bytes || bytes->size() != kPlacementBytes) return std::nullopt;
    WindowPlacement placement;
    size_t offset = 0;
    for (int32_t* field : StoredFields(placement)) {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>((*bytes)[offset++]) << shift;
        *field = static_cast<int32_t>(value);
    }
    return placement;
}
