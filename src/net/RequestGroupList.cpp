/*
 * When the send fails, reply stays empty, which logs code 0 and fails the range test.
 */
#include "net/RequestGroupList.h"

#include "net/ReplyCode.h"
#include "store/Log.h"

bool RequestGroupList(skstream& stream, std::string& reply) {
    reply.clear();
    if (stream.SendCommand("LIST")) reply = stream.GetLine(kReplyBuffer);
    Log("error: %d\n", ReplyCode(reply).value_or(0));
    return ReplyCodeIn(reply, 200, 299);
}
