#include "net/RequestGroupList.h"

#include "net/ReplyCode.h"
#include "store/Log.h"

bool RequestGroupList(skstream& stream, std::string& reply) {
    reply.clear();
    if (stream.SendCommand("LIST")) reply = stream.GetLine(kReplyBuffer);
    const auto code = ReplyCode(reply);
    Log("error: %d\n", code.value_or(0));
    return code && *code >= 200 && *code <= 299;
}
