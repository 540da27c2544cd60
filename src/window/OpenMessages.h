#pragma once
// The message boxes that are waiting to be shown or on screen. When several workers raise the
// same message at once (every slot losing the same server, one database error met by every
// thread), the user sees it once: a message that is already open is not opened again. Once its
// box is closed, the same message may be shown again.
//
// Any thread.
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "store/MessageSink.h"

class OpenMessages {
public:
    // True when the message is not open yet: the caller shows it and calls Closed afterwards.
    // False when the same message (kind and text) is open already: the caller drops it.
    bool Open(MessageKind kind, const std::string& text);
    // The message's box has been closed (or will never be shown).
    void Closed(MessageKind kind, const std::string& text);

private:
    std::mutex lock;  // a leaf lock
    std::set<std::pair<MessageKind, std::string>> open;
};
