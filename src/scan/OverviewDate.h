#pragma once
// The date field of an overview line, "Sun, 07 Dec 2025 14:03:22 +0000" or the same without
// the day name, read as local time. The zone part is ignored.
#include <cstdint>
#include <string_view>

// Seconds since 1970, or 0 when the field has neither form (six values: day, month name, year,
// hours, minutes, seconds), or -1 when the local-time conversion fails. A month name is
// compared case-sensitively with "Jan" to "Dec"; any other name counts as the thirteenth month
// (January of the next year). Years below 1970 are two-digit years: below 70 in the 2000s,
// else in the 1900s. Out-of-range values roll over as mktime rolls them. Any thread.
int64_t ParseOverviewDate(std::string_view field);
