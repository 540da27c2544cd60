#pragma once
// Selecting a newsgroup on an open connection. Runs on the caller's thread.
#include <string>

#include "net/skstream.h"

// Sends "GROUP name" and reads the reply: true when the server answered 211. The reply's count
// and article numbers are not used (a scan reads them itself). A name holding CR, LF or NUL is
// refused before anything is sent (false).
bool SelectGroup(skstream& stream, const std::string& name);
