/*
 * Installs a message sink on construction that stores each text and drops its kind. The mutex lets
 * the sink and the readers run on different threads.
 */
#include "support/MessageCapture.h"

MessageCapture::MessageCapture() {
    SetMessageSink([this](MessageKind, const std::string& text) {
        std::lock_guard guard(lock);
        captured.push_back(text);
    });
}

// The installed lambda captures this, so the sink is replaced before the object goes.
MessageCapture::~MessageCapture() { SetMessageSink(nullptr); }

std::vector<std::string> MessageCapture::texts() const {
    std::lock_guard guard(lock);
    return captured;
}

size_t MessageCapture::count() const {
    std::lock_guard guard(lock);
    return captured.size();
}

bool MessageCapture::contains(const std::string& prefix) const {
    std::lock_guard guard(lock);
    for (const auto& text : captured)
        if (text.rfind(prefix, 0) == 0) return true;
    return false;
}

void MessageCapture::clear() {
    std::lock_guard guard(lock);
    captured.clear();
}
