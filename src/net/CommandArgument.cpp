#include "net/CommandArgument.h"

bool IsSafeCommandArgument(std::string_view argument) {
    return argument.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool IsSingleToken(std::string_view text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool IsSendableMessageId(std::string_view id) {
    return id.size() >= 3 && id.front() == '<' && id.back() == '>' && IsSingleToken(id);
}
