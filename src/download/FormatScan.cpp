/*
 * Walks the format with one index and the text with one cursor. The first literal, white-space or
 * conversion that fails returns the result built so far, so conversions counts the matches made
 * before it, as sscanf's return does. ReadInteger handles %d and %o. The set and word conversions
 * only move the cursor, and %s also keeps its word as a view into the caller's text.
 */
#include "download/FormatScan.h"

#include <limits>

#include "store/Blanks.h"

namespace {
void SkipSpace(std::string_view text, size_t& at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
}

// Reads a signed integer in the given base at text[at]; false when no digit is there.
bool ReadInteger(std::string_view text, size_t& at, int base, int64_t& value) {
    SkipSpace(text, at);
    size_t cursor = at;
    bool negative = false;
    if (cursor < text.size() && (text[cursor] == '+' || text[cursor] == '-')) negative = text[cursor++] == '-';
    // A negative number may reach one past INT64_MAX in magnitude, which is INT64_MIN.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    size_t digits = 0;
    for (; cursor < text.size(); ++cursor, ++digits) {
        const int digit = text[cursor] - '0';
        if (digit < 0 || digit >= base) break;
        // Checked before the multiply: magnitude * base + digit exceeds limit exactly when
        // magnitude exceeds (limit - digit) / base in integer division.
        if (magnitude > (limit - digit) / base)
            magnitude = limit;  // saturate, and keep consuming the digits
        else
            magnitude = magnitude * base + digit;
    }
    // A lone sign fails too; at keeps only the white space skipped, not the sign.
    if (digits == 0) return false;
    at = cursor;
    // INT64_MIN has no positive int64_t, so the saturated negative case is set directly:
    // "-99999999999999999999" gives INT64_MIN.
    value = negative ? (magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude))
                     : int64_t(magnitude);
    return true;
}
}  // namespace

FormatScanResult FormatScan(std::string_view text, std::string_view format) {
    FormatScanResult result;
    size_t at = 0;
    for (size_t f = 0; f < format.size(); ++f) {
        const char wanted = format[f];
        if (IsSpace(wanted)) {
            SkipSpace(text, at);
            continue;
        }
        // A '%' that ends the format is matched as an ordinary byte.
        if (wanted != '%' || f + 1 >= format.size()) {
            if (at >= text.size() || text[at] != wanted) return result;
            ++at;
            continue;
        }
        const char conversion = format[++f];
        if (conversion == '%') {
            if (at >= text.size() || text[at] != '%') return result;
            ++at;
        } else if (conversion == 'd' || conversion == 'o') {
            int64_t value = 0;
            if (!ReadInteger(text, at, conversion == 'd' ? 10 : 8, value)) return result;
            // Past kMaxNumbers a number still counts as a conversion, but its value is dropped.
            if (result.numberCount < result.numbers.size()) result.numbers[result.numberCount++] = value;
            ++result.conversions;
        } else if (conversion == 's') {
            SkipSpace(text, at);
            const size_t start = at;
            while (at < text.size() && !IsSpace(text[at])) ++at;
            if (at == start) return result;
            result.word = text.substr(start, at - start);
            ++result.conversions;
        } else if (conversion == '[') {
            // The set runs to the next ']'; a ']' right after '[' belongs to the set.
            const size_t setStart = f + 1;
            // The search starts after the set's first byte, so "%[]a]" reads the set "]a".
            size_t setEnd = format.find(']', setStart + 1);
            if (setEnd == std::string_view::npos) return result;
            const std::string_view set = format.substr(setStart, setEnd - setStart);
            f = setEnd;
            const size_t start = at;
            while (at < text.size() && set.find(text[at]) != std::string_view::npos) ++at;
            if (at == start) return result;
            ++result.conversions;
        } else {
            return result;  // a conversion this matcher does not know
        }
    }
    return result;
}
