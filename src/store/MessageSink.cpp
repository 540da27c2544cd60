#include "store/MessageSink.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {
std::mutex sinkLock;
std::shared_ptr<const MessageSink> currentSink;  // null: the default sink

void DefaultSink(MessageKind kind, const std::string& text) {
    const char* label = kind == MessageKind::Error ? "error" : kind == MessageKind::Warning ? "warning" : "note";
    std::fprintf(stderr, "morlavintex %s: %s\n", label, text.c_str());
}
}  // namespace

void SetMessageSink(MessageSink sink) {
    auto replacement = sink ? std::make_shared<const MessageSink>(std::move(sink)) : nullptr;
    std::lock_guard guard(sinkLock);
    currentSink = std::move(replacement);
}

void ShowMessage(MessageKind kind, const std::string& text) {
    std::shared_ptr<const MessageSink> sink;
    {
        std::lock_guard guard(sinkLock);
        sink = currentSink;
    }
    // Called without the lock, so a sink may block (a modal box) or set another sink.
    if (sink)
        (*sink)(kind, text);
    else
        DefaultSink(kind, text);
}
