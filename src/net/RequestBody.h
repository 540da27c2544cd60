#pragma once
// BODY: asking for one article's body, by its message id or by its number in the selected
// group. Requests may be pipelined: several go out before their replies are read, each reply read
// in its turn. Runs on the caller's thread (a download slot's).
#include <string>
#include <string_view>

#include "net/skstream.h"

// Sends "BODY <argument>". With `ahead` set it goes out while the reply to an earlier request is
// still being read (skstream::SendCommandAhead); the caller calls StartReply when its reading
// comes to this request's reply. False when the argument is refused (CR, LF or NUL) or the send
// failed.
bool SendBodyRequest(skstream& stream, std::string_view argument, bool ahead);

// Reads the reply line to a BODY request into `reply` (at most 1023 characters; empty when the
// read failed) and logs it. True when its code lies in 220..229: the body follows, up to the "."
// line (skstream::ReadBlock).
bool ReadBodyReply(skstream& stream, std::string& reply);
