#pragma once
// Runs an injected step (a std::function) when it is set; an empty step is skipped.
#include <utility>

template <typename Step, typename... Args>
void RunIfSet(const Step& step, Args&&... args) {
    if (step) step(std::forward<Args>(args)...);
}
