/*
 * Validates NNTP command arguments and message ids by scanning their bytes. The safety test looks
 * for CR, LF or NUL; the token test rejects blanks, control bytes and DEL; the message-id tests
 * build on the token test, and the strictest adds a length cap, printable ASCII and an "@".
 */
#include "net/CommandArgument.h"

bool IsSafeCommandArgument(std::string_view argument) {
    // The explicit length 3 puts the NUL in the set, since a string_view built from the bare
    // literal would stop at the NUL.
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

bool IsValidMessageId(std::string_view id) {
    constexpr size_t kMaxMessageIdBytes = 250;
    if (id.size() > kMaxMessageIdBytes || !IsSendableMessageId(id)) return false;
    const std::string_view inside = id.substr(1, id.size() - 2);
    for (unsigned char c : inside)
        if (c > 0x7e || c == '>') return false;
    // rfind takes the last "@", so "<a@b@c>" passes while "<@x>" and "<x@>" fail.
    const size_t at = inside.rfind('@');
    return at != std::string_view::npos && at > 0 && at + 1 < inside.size();
}
