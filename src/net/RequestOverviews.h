#pragma once
// XOVER: asking for the overview lines of the selected group's articles. Runs on the caller's
// thread.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/skstream.h"

// Sends "XOVER <first>-" (every article from `first` on) and reads the reply line into `reply`
// (as skstream::GetLine with a buffer of `replyBuffer` bytes reads it: empty when the command
// could not be sent or the read failed). True when the reply's code lies in 220..229: the
// overview lines follow, up to the "." line, for the caller to read.
bool RequestOverviews(skstream& stream, int64_t first, std::string& reply, size_t replyBuffer);
