#pragma once
// GROUP: selecting a newsgroup on an open connection. The one exchange that the scan, the
// downloads and Read Message send it with. Runs on the caller's thread.
#include <cstddef>
#include <string>

#include "net/skstream.h"

// Sends "GROUP name" and reads the reply line into `reply` (as skstream::GetLine with a buffer
// of `replyBuffer` bytes reads it: empty when the read failed). True when the reply's code is
// 211; the count and article numbers of "211 count first last name" are the caller's to read
// (a scan reads them). A name holding CR, LF or NUL is refused before anything is sent: false,
// with `reply` empty, as when the command could not be sent.
bool SelectGroup(skstream& stream, const std::string& name, std::string& reply, size_t replyBuffer);

// The same with a reply line of at most 999 characters, for callers that want only the answer.
bool SelectGroup(skstream& stream, const std::string& name);
