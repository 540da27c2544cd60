#include "scan/PartNumbers.h"

#include <string_view>

#include "scan/DecimalReader.h"
#include "scan/OverviewLine.h"

namespace {
bool IsBracket(char c) { return c == '(' || c == '['; }

// Reads "<number>/<number>" from text[at...].
bool ReadPair(std::string_view text, size_t at, int64_t& first, int64_t& second) {
    if (!ReadDecimal(text, at, first)) return false;
    if (at >= text.size() || text[at] != '/') return false;
    ++at;
    return ReadDecimal(text, at, second);
}
}  // namespace

// The match that a search from every position backwards would find first belongs to the last
// bracket that has a non-bracket character before it and a pair of numbers after it, so the
// brackets are tried from the end instead. Each try reads only up to the next bracket (a pair
// holds none), so the tries together read every character at most a few times.
void ParsePartNumbers(OverviewLine& record) {
    const std::string_view subject = record.subject.substr(0, kMaxPartSubject);
    for (size_t bracket = subject.size(); bracket-- > 1;) {
        if (!IsBracket(subject[bracket]) || IsBracket(subject[bracket - 1])) continue;
        int64_t part = 0, total = 0;
        if (!ReadPair(subject, bracket + 1, part, total)) continue;
        record.part = ClampToInt32(part);
        record.total = ClampToInt32(total);
        record.subject = subject.substr(0, bracket);
        return;
    }
}
