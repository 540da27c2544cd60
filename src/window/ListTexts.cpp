/*
 * Turns article rows, groups, byte counts and epoch seconds into cell texts, using formatting that
 * does not read the C++ locale. Numbers go through std::to_chars or std::to_string, and day and
 * month names come from fixed English tables. Text fields pass through Utf8OrLatin1.
 */
#include "window/ListTexts.h"

#include <charconv>
#include <ctime>

#include "store/Group.h"
#include "store/Utf8Text.h"

namespace {
std::string Fixed2(double value, const char* unit) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    // If to_chars fails, the caller gets the bare unit rather than an empty or partial number.
    if (error != std::errc()) return unit;
    return std::string(buffer, end) + " " + unit;
}

std::string Decimal(int64_t value) { return std::to_string(value); }

// Two digits, or a blank and one digit, as the C library's asctime writes the day.
std::string Padded(int value, char pad) {
    std::string text = std::to_string(value);
    // A one-digit value gets the pad in front, so 5 becomes " 5" for the day and "05" for hours,
    // minutes and seconds.
    return text.size() < 2 ? std::string(1, pad) + text : text;
}
}  // namespace

std::string SizeText(int64_t bytes) {
    const float count = static_cast<float>(bytes);
    // The scale factors are powers of two. For example, 1536 bytes gives 1.5 and so "1.50 KB", and
    // 1048577 bytes falls to the next branch as "1.00 MB".
    if (bytes <= 1048576) return Fixed2(count * 0x1p-10f, "KB");
    if (bytes <= 1073741824) return Fixed2(count * 0x1p-20f, "MB");
    return Fixed2(count * 0x1p-30f, "GB");
}

std::string DateText(int64_t seconds) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t time = static_cast<time_t>(seconds);
    std::tm local{};
    // A failed conversion, or fields outside the name tables, yields an empty string rather than
    // an out-of-range index.
    if (!localtime_r(&time, &local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
        return {};
    return std::string(kDays[local.tm_wday]) + " " + kMonths[local.tm_mon] + " " + Padded(local.tm_mday, ' ') + " " +
           Padded(local.tm_hour, '0') + ":" + Padded(local.tm_min, '0') + ":" + Padded(local.tm_sec, '0') + " " +
           Decimal(int64_t{local.tm_year} + 1900);
}

std::string ArticleCellText(const Attachment& row, int column) {
    switch (column) {
    case 0: return Utf8OrLatin1(row.filename);
    case 1: return Utf8OrLatin1(row.email);
    case 2: return SizeText(row.bytes);
    case 3: return Decimal(row.lines);
    case 4: return Decimal(row.parts);
    case 5: return DateText(row.date);
    default: return {};
    }
}

std::string GroupCellText(const Group& group, int column) {
    switch (column) {
    case 0: return Utf8OrLatin1(group.Name());
    case 1: return Utf8OrLatin1(group.DownloadDir());
    // A stored time of zero means the group was never scanned, so the epoch date is never shown.
    case 2: return group.lastscanned == 0 ? "Never..." : DateText(group.lastscanned);
    default: return {};
    }
}
