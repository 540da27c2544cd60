// Overview lines come straight from news servers: the line parser, the part numbers and the
// date reader must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/CommandArgument.h"
#include "scan/GroupReply.h"
#include "scan/HeaderFilter.h"
#include "scan/OverviewDate.h"
#include "scan/OverviewLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    static HeaderFilter* const filter = [] {
        auto* words = new HeaderFilter;
        words->Prepare(1, "mp3, (1/, rar", 1, 0);
        return words;
    }();
    OverviewLine record;
    // A line that gives a row gives an id that BODY can be sent with.
    if (ParseOverviewLine(line, record, nullptr) && !IsSendableMessageId(record.messageId)) __builtin_trap();
    // Every view lies inside the line.
    for (std::string_view text : {record.subject, record.poster, record.messageId})
        if (!text.empty() && (text.data() < line.data() || text.data() + text.size() > line.data() + line.size()))
            __builtin_trap();
    ParseOverviewLine(line, record, filter);
    ParseOverviewDate(line);
    const GroupReply reply = ParseGroupReply(line);
    ProgressSteps(reply, XoverStart(reply.first, reply, reply.count));
    return 0;
}
