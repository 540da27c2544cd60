#include "scan/GroupReply.h"

#include <algorithm>

#include "scan/DecimalReader.h"

GroupReply ParseGroupReply(std::string_view line) {
    GroupReply reply;
    size_t at = 0;
    for (int64_t* field : {&reply.code, &reply.count, &reply.first, &reply.last})
        if (!ReadDecimal(line, at, *field)) break;
    return reply;
}

int64_t XoverStart(int64_t resumePoint, const GroupReply& reply, int64_t maxHeaders) {
    int64_t start = resumePoint != 0 ? resumePoint : reply.first;
    if (maxHeaders != 0 && reply.last - maxHeaders > start) start = reply.last - maxHeaders;
    return start;
}

int64_t ProgressSteps(const GroupReply& reply, int64_t start) {
    const int64_t ahead = reply.last - start;
    const int64_t lines = ahead < 0 ? reply.count : std::min(reply.count, ahead);
    return std::max<int64_t>(lines, 0) / 100;
}
