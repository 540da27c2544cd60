/*
 * Reads the numbers of a GROUP reply and derives from them where XOVER starts, the progress range
 * and the count of an article range. Every subtraction goes through Difference, so no server
 * number can overflow.
 */
#include "scan/GroupReply.h"

#include <algorithm>
#include <limits>

#include "scan/DecimalReader.h"

namespace {
// a - b, saturated: the numbers come from servers and may be anything.
int64_t Difference(int64_t a, int64_t b) {
    int64_t result = 0;
    if (!__builtin_sub_overflow(a, b, &result)) return result;
    // Subtraction overflows only when a and b differ in sign: a negative b means the true result
    // lies above the maximum.
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
}  // namespace

GroupReply ParseGroupReply(std::string_view line) {
    GroupReply reply;
    size_t at = 0;
    for (int64_t* field : {&reply.code, &reply.count, &reply.first, &reply.last})
        if (!ReadDecimal(line, at, *field)) break;
    return reply;
}

int64_t XoverStart(int64_t resumePoint, const GroupReply& reply, int64_t maxHeaders) {
    int64_t start = resumePoint != 0 && resumePoint <= reply.last ? resumePoint : reply.first;
    // With last 5000, maxHeaders 1000 and start 100, the start becomes 4000.
    if (maxHeaders != 0 && Difference(reply.last, maxHeaders) > start) start = Difference(reply.last, maxHeaders);
    return start;
}

int64_t ProgressSteps(const GroupReply& reply, int64_t start) {
    const int64_t ahead = Difference(reply.last, start);
    const int64_t lines = ahead < 0 ? reply.count : std::min(reply.count, ahead);
    // A negative count gives 0 steps; 250 lines give 2 steps, since the division truncates.
    return std::max<int64_t>(lines, 0) / 100;
}

int64_t ArticlesInRange(int64_t start, int64_t last) {
    if (start > last) return 0;
    const int64_t span = Difference(last, start);
    // A saturated span stays as it is, because adding 1 to it would overflow.
    return span == std::numeric_limits<int64_t>::max() ? span : span + 1;
}
