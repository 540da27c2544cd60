/*
 * The short overload reads the reply into a local that is then dropped, using the default buffer.
 */
#include "net/SelectGroup.h"

#include "net/ReplyCode.h"

bool SelectGroup(skstream& stream, const std::string& name, std::string& reply, size_t replyBuffer) {
    reply.clear();
    if (!stream.SendCommand("GROUP", name)) return false;
    reply = stream.GetLine(replyBuffer);
    return ReplyCode(reply) == 211;
}

bool SelectGroup(skstream& stream, const std::string& name) {
    std::string reply;
    return SelectGroup(stream, name, reply, kReplyBuffer);
}
