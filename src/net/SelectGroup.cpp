#include "net/SelectGroup.h"

#include "net/ReplyCode.h"

bool SelectGroup(skstream& stream, const std::string& name) {
    if (!stream.SendCommand("GROUP", name)) return false;
    return ReplyCode(stream.GetLine(kReplyBuffer)) == 211;
}
