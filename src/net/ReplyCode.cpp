/*
 * Every test goes through ReplyCode, so a line without a leading number fails them all.
 */
#include "net/ReplyCode.h"

#include <cstdint>

#include "store/Blanks.h"

std::optional<int> ReplyCode(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && IsSpace(line[at])) ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
    const size_t firstDigit = at;
    int64_t value = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        value = value * 10 + (line[at++] - '0');
        // The check after each digit keeps value from overflowing int64. The bound INT32_MAX+1
        // lets "-2147483648" through, which fits only once negated.
        if (value > INT32_MAX + int64_t{1}) return std::nullopt;
    }
    // A bare sign, a blank line or text with no digit gives none.
    if (at == firstDigit) return std::nullopt;
    if (negative) value = -value;
    // "2147483648" survives the loop but fails here, while "-2147483648" becomes INT32_MIN and
    // fits.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

bool ReplyCodeIn(std::string_view line, int low, int high) {
    const auto code = ReplyCode(line);
    return code && *code >= low && *code <= high;
}

bool IsGreeting(std::string_view line) {
    const auto code = ReplyCode(line);
    return code && (*code == 200 || *code == 201);
}

std::string WithoutCr(std::string_view line) {
    // Only one trailing CR is removed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line);
}
