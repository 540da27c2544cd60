/*
 * Splits a BODY exchange into sending and reading, so that several requests can be in flight; the
 * reply is read with a 1024-byte buffer.
 */
#include "net/RequestBody.h"

#include "net/ReplyCode.h"
#include "store/Log.h"

namespace {
constexpr size_t kBodyReplyBuffer = 1024;
}  // namespace

bool SendBodyRequest(skstream& stream, std::string_view argument, bool ahead) {
    return ahead ? stream.SendCommandAhead("BODY", argument) : stream.SendCommand("BODY", argument);
}

bool ReadBodyReply(skstream& stream, std::string& reply) {
    reply = stream.GetLine(kBodyReplyBuffer);
    Log("First line after body request: %s\n", reply.c_str());
    Log("Body requested\n");
    return ReplyCodeIn(reply, 220, 229);
}
