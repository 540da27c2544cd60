/*
 * Keeps open message boxes in a set keyed by kind and text under one mutex. Whether the insertion
 * succeeds decides whether the caller shows a box.
 */
#include "window/OpenMessages.h"

bool OpenMessages::Open(MessageKind kind, const std::string& text) {
    std::lock_guard guard(lock);
    return open.emplace(kind, text).second;
}

void OpenMessages::Closed(MessageKind kind, const std::string& text) {
    std::lock_guard guard(lock);
    open.erase({kind, text});
}
