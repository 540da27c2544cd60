#include "net/SelectGroup.h"

#include "net/ReplyCode.h"

namespace {
constexpr size_t kReplyBuffer = 1000;
}  // namespace

bool SelectGroup(skstream& stream, const std::string& name) {
    if (!stream.SendCommand("GROUP", name)) return false;
    return ReplyCode(stream.GetLine(kReplyBuffer)) == 211;
}
