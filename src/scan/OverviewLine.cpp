#include "scan/OverviewLine.h"

#include <array>

#include "net/CommandArgument.h"
#include "scan/DecimalReader.h"
#include "scan/HeaderFilter.h"
#include "scan/OverviewDate.h"
#include "scan/PartNumbers.h"

namespace {
// Fields 1 to 8; a field the line does not reach is empty, a ninth and later are ignored.
constexpr size_t kFieldCount = 8;
using Fields = std::array<std::string_view, kFieldCount>;

// Returns how many of the eight fields the line has.
size_t SplitFields(std::string_view line, Fields& fields) {
    size_t start = 0;
    size_t count = 0;
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (start > line.size()) {
            fields[i] = {};
            continue;
        }
        ++count;
        const size_t tab = line.find('\t', start);
        const size_t end = tab == std::string_view::npos ? line.size() : tab;
        fields[i] = line.substr(start, end - start);
        start = tab == std::string_view::npos ? line.size() + 1 : tab + 1;
    }
    return count;
}
}  // namespace

bool ParseOverviewLine(std::string_view line, OverviewLine& out, const HeaderFilter* filter) {
    out = OverviewLine{};
    // The line end is no part of the last field.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    Fields fields;
    const size_t count = SplitFields(line, fields);
    if (!fields[0].empty()) out.articleNumber = LeadingDecimal(fields[0]);
    // A row needs every field, and an id that BODY can fetch: an empty one would fetch whatever
    // article the server holds as current.
    if (count < kFieldCount || !IsSendableMessageId(fields[4])) return false;
    out.subject = fields[1];
    out.poster = fields[2];
    if (filter && !filter->Passes(out.subject, out.poster)) return false;
    if (!fields[3].empty()) out.date = ParseOverviewDate(fields[3]);
    out.messageId = fields[4];
    if (!fields[6].empty()) out.bytes = LeadingDecimal(fields[6]);
    if (!fields[7].empty()) out.lines = ClampToInt32(LeadingDecimal(fields[7]));
    ParsePartNumbers(out);
    return true;
}
