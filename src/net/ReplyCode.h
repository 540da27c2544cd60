#pragma once
// The one place where NNTP reply lines are judged.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Room for one reply line (a greeting, a command's reply): what a reply is read into.
inline constexpr size_t kReplyBuffer = 1000;

// The decimal number at the start of a reply line, leading white space skipped and an optional
// sign allowed (the way "%d" reads it). None when the line does not start with a number or the
// number does not fit in an int; every test of a code then fails.
std::optional<int> ReplyCode(std::string_view line);

// True when the line's code lies in [low, high].
bool ReplyCodeIn(std::string_view line, int low, int high);

// A server's greeting that lets a session go on: 200 (posting allowed) or 201 (no posting).
bool IsGreeting(std::string_view line);

// The reply line as the log and the user see it: without the CR that ends it.
std::string WithoutCr(std::string_view line);
