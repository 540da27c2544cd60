#pragma once
// LIST: asking for the server's whole list of newsgroups. Runs on the caller's thread.
#include <string>

#include "net/skstream.h"

// Sends "LIST" and reads the reply line into `reply` (at most 999 characters; empty when the
// command could not be sent or the read failed); its code goes to the log ("error: <code>", 0
// when there is none). True when the code lies in 200..299: the list follows, one
// "name last first flag" line per group up to the "." line, for the caller to read.
bool RequestGroupList(skstream& stream, std::string& reply);
