#pragma once
// The one place where NNTP reply lines are judged.
#include <optional>
#include <string_view>

// The decimal number at the start of a reply line, leading white space skipped and an optional
// sign allowed (the way "%d" reads it). None when the line does not start with a number or the
// number does not fit in an int; every test of a code then fails.
std::optional<int> ReplyCode(std::string_view line);

// True when the line's code lies in [low, high].
bool ReplyCodeIn(std::string_view line, int low, int high);
