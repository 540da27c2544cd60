#pragma once
// The start of every session with a news server: the greeting and, when the server has a user
// name, the login. Runs on the caller's thread, on a stream just opened.
#include <string>

#include "net/skstream.h"
#include "store/Newsserver.h"

// Reads the greeting (200 or 201 accepted) and, when the server has a user name, sends
// AUTHINFO USER and AUTHINFO PASS; the reply to the user name is not judged, the password is
// sent whatever it says, and its reply must be 281. True when the server accepted; otherwise
// `error` holds what went wrong, as the user should see it (the server's reply line, CR
// included). Neither the user name nor the password is logged.
bool LogInToServer(skstream& stream, const Newsserver& server, std::string& error);
