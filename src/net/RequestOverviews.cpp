/*
 * Asks for an open-ended range: first 1000 sends "XOVER 1000-", which covers article 1000 and
 * every later one.
 */
#include "net/RequestOverviews.h"

#include "net/ReplyCode.h"

bool RequestOverviews(skstream& stream, int64_t first, std::string& reply, size_t replyBuffer) {
    reply.clear();
    if (!stream.SendCommand("XOVER", std::to_string(first) + "-")) return false;
    reply = stream.GetLine(replyBuffer);
    return ReplyCodeIn(reply, 220, 229);
}
