#include "scan/OverviewDate.h"

#include <ctime>
#include <mutex>

#include "scan/DecimalReader.h"
#include "store/Blanks.h"
#include "store/MonthNames.h"

namespace {
constexpr size_t kMaxMonthName = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct DateFields {
    int32_t day = 0, month = 12, year = 0, hours = 0, minutes = 0, seconds = 0;
};

bool ReadInt(std::string_view text, size_t& at, int32_t& value) {
    int64_t wide = 0;
    if (!ReadDecimal(text, at, wide)) return false;
    value = ClampToInt32(wide);
    return true;
}

bool Expect(std::string_view text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// "%d %s %d %d:%d:%d" from text[at...]; all six values or false.
bool ReadDayToSeconds(std::string_view text, size_t at, DateFields& out) {
    if (!ReadInt(text, at, out.day)) return false;
    while (at < text.size() && IsSpace(text[at])) ++at;
    const size_t nameStart = at;
    while (at < text.size() && !IsSpace(text[at])) ++at;
    const std::string_view name = text.substr(nameStart, at - nameStart);
    if (name.empty() || name.size() > kMaxMonthName) return false;
    out.month = 12;
    for (size_t i = 0; i < kMonthNames.size(); ++i)
        if (name == kMonthNames[i]) {
            out.month = static_cast<int32_t>(i);
            break;
        }
    return ReadInt(text, at, out.year) && ReadInt(text, at, out.hours) && Expect(text, at, ':') &&
           ReadInt(text, at, out.minutes) && Expect(text, at, ':') && ReadInt(text, at, out.seconds);
}

// First with a day name: "%*[^0-9]" needs at least one non-digit before the day.
bool ReadFields(std::string_view text, DateFields& out) {
    size_t firstDigit = 0;
    while (firstDigit < text.size() && !IsDigit(text[firstDigit])) ++firstDigit;
    if (firstDigit > 0 && firstDigit < text.size() && ReadDayToSeconds(text, firstDigit, out)) return true;
    return ReadDayToSeconds(text, 0, out);
}

// mktime serialises on the C library's own time-zone lock, which the thread checker cannot see,
// and with TZ unset it sets the zone up afresh (freeing and copying its name) on every call. Our
// own lock around it costs no more and makes that order visible. Only hours that the per-thread
// cache below does not hold come here.
int64_t LocalTime(const DateFields& f, int32_t hours, int32_t minutes, int32_t seconds) {
    static std::mutex conversionLock;
    std::tm parts{};
    parts.tm_mday = f.day;
    parts.tm_mon = f.month;
    parts.tm_year = f.year - 1900;
    parts.tm_hour = hours;
    parts.tm_min = minutes;
    parts.tm_sec = seconds;
    parts.tm_isdst = -1;
    std::lock_guard guard(conversionLock);
    return static_cast<int64_t>(std::mktime(&parts));
}

// mktime takes the C library's time-zone lock and searches, which would cost more than the rest
// of an overview line. Consecutive articles are mostly posted within the same hour, so each
// thread keeps the start of the last hour it converted and adds minutes and seconds to it; an
// hour is kept only when it has exactly 3600 local seconds (no clock change inside it).
int64_t ConvertLocal(const DateFields& f) {
    struct HourCache {
        bool valid = false;
        int32_t day = 0, month = 0, year = 0, hours = 0;
        int64_t start = 0;
    };
    thread_local HourCache cache;
    const bool plainMinute = f.minutes >= 0 && f.minutes <= 59 && f.seconds >= 0 && f.seconds <= 59;
    if (!plainMinute) return LocalTime(f, f.hours, f.minutes, f.seconds);
    if (!(cache.valid && cache.day == f.day && cache.month == f.month && cache.year == f.year &&
          cache.hours == f.hours)) {
        const int64_t start = LocalTime(f, f.hours, 0, 0);
        const int64_t end = LocalTime(f, f.hours, 59, 59);
        if (start == -1 || end - start != 3599) return LocalTime(f, f.hours, f.minutes, f.seconds);
        cache = {true, f.day, f.month, f.year, f.hours, start};
    }
    return cache.start + int64_t{f.minutes} * 60 + f.seconds;
}
}  // namespace

int64_t ParseOverviewDate(std::string_view field) {
    DateFields fields;
    if (!ReadFields(field, fields)) return 0;
    if (fields.year < 1970) fields.year += fields.year < 70 ? 2000 : 1900;
    return ConvertLocal(fields);
}
