/*
 * Reads signed decimal numbers that saturate instead of overflowing. ReadDecimal does the scanning
 * and moves the caller's position only on success. LeadingDecimal wraps it for text that must
 * start with a number and gives 0 otherwise. ClampToInt32 narrows a result for 32-bit fields.
 */
#include "scan/DecimalReader.h"

#include <limits>

#include "store/Blanks.h"

bool ReadDecimal(std::string_view text, size_t& at, int64_t& value) {
    size_t position = at;
    while (position < text.size() && IsSpace(text[position])) ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) negative = text[position++] == '-';
    const size_t firstDigit = position;
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        const auto digit = static_cast<uint64_t>(text[position++] - '0');
        // The test is true exactly when magnitude * 10 + digit would exceed kLimit; for example,
        // 922337203685477580 followed by 8 saturates. Once saturated, magnitude stays at kLimit
        // for every later digit.
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    // Blanks or a sign with no digit after them fail here, before `at` or `value` is written.
    if (position == firstDigit) return false;
    // The magnitude is at most kLimit, so negating it cannot overflow; the lowest result is
    // therefore -kLimit, never the int64_t minimum.
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    at = position;
    return true;
}

int64_t LeadingDecimal(std::string_view text) {
    size_t at = 0;
    int64_t value = 0;
    return ReadDecimal(text, at, value) ? value : 0;
}

int32_t ClampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
