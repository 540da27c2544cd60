#pragma once
// NNTP command arguments (group names, message ids, user names, passwords) come from NZB files,
// server lists and typed text. One holding CR, LF or NUL would end the command early and smuggle
// a second one into the session, so the command writer refuses it before anything is sent.
#include <string_view>

bool IsSafeCommandArgument(std::string_view argument);
