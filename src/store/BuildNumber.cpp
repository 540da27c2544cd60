/*
 * Parses the compiler's date and time texts with sscanf into one decimal number. FormatBuildNumber
 * writes it with to_chars, which does not use the locale.
 */
#include "store/BuildNumber.h"

#include <charconv>
#include <cstdio>
#include <cstring>

double BuildNumberFrom(const char* buildDate, const char* buildTime) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char monthName[4] = {};
    int day = 0, year = 0, hour = 0;
    std::sscanf(buildDate, "%3s %d %d", monthName, &day, &year);
    std::sscanf(buildTime, "%d", &hour);
    int month = 12;  // a name outside the table counts as 12
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(monthName, kMonths[i]) == 0) month = i;
    // For "Feb  7 2026" and "10:08:01": month 1, so (2026 * 100 + 2) * 100 + 7 + 0.10 =
    // 20260207.10.
    return (year * 100.0 + month + 1) * 100.0 + day + hour / 100.0;
}

double BuildNumber() { return BuildNumberFrom(__DATE__, __TIME__); }

std::string FormatBuildNumber(double number) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, 2);
    // A failed conversion yields "0.00".
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0.00");
}
