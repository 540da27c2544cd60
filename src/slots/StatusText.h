#pragma once
// A status text that one thread writes and others read (a slot's status field, a dialog's
// status line). Reads return copies. An optional observer hears of every change, e.g. to nudge
// the window to re-read the slot table; it is called without the lock held.
#include <functional>
#include <mutex>
#include <string>

class StatusText {
public:
    using Observer = std::function<void(const std::string& text)>;

    StatusText() = default;
    explicit StatusText(std::string initial) : text(std::move(initial)) {}

    void Set(std::string value);
    std::string Get() const;

    // Set before the text is shared with other threads.
    void SetObserver(Observer observer) { onChange = std::move(observer); }

private:
    mutable std::mutex lock;
    std::string text;
    Observer onChange;
};
