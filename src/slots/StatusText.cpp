/*
 * Set moves the text in, or copies it when an observer must then hear it outside the lock.
 */
#include "slots/StatusText.h"

void StatusText::Set(std::string value) {
    {
        std::lock_guard guard(lock);
        if (!onChange) {
            text = std::move(value);
            return;
        }
        text = value;
    }
    onChange(value);
}

std::string StatusText::Get() const {
    std::lock_guard guard(lock);
    return text;
}
