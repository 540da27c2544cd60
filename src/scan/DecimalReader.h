#pragma once
// Decimal numbers inside overview fields, read the way the C library's "%d" and atoi read them,
// but without their undefined behaviour on numbers that do not fit: those saturate.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads white space (space, tab, CR, LF, VT, FF), an optional sign and at least one digit from
// text[at...]. On success stores the number, moves `at` past its last digit and returns true;
// otherwise leaves both alone and returns false.
bool ReadDecimal(std::string_view text, size_t& at, int64_t& value);

// The number at the start of text as atoi gives it: 0 when there is none.
int64_t LeadingDecimal(std::string_view text);

// A number clamped into 32 bits, for the fields that stay 32-bit (line counts, part numbers).
int32_t ClampToInt32(int64_t value);
