#pragma once
// A small matcher with the semantics of C's sscanf, for the header lines of the encodings.
// It reads only the given text (no terminator needed) and never overflows: numbers that do
// not fit saturate at the int64_t limits.
//
// Format: ordinary bytes must match exactly; a white-space byte matches any run of white
// space in the text, even none; "%d" a decimal and "%o" an octal integer (leading white space
// skipped, optional sign, at least one digit); "%[set]" a non-empty run of bytes from the
// listed set (no ranges, no negation); "%s" a word of non-white-space bytes (leading white
// space skipped); "%%" a percent sign. Matching stops at the first mismatch.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct FormatScanResult {
    static constexpr size_t kMaxNumbers = 8;
    int conversions = 0;                       // conversions matched, as sscanf returns
    std::array<int64_t, kMaxNumbers> numbers{};  // the %d and %o values, in order
    size_t numberCount = 0;
    std::string_view word;                     // the last %s word: a view into the text
};

FormatScanResult FormatScan(std::string_view text, std::string_view format);
