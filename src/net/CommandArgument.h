#pragma once
// NNTP command arguments (group names, message ids, user names, passwords) come from NZB files,
// server lists and typed text. One holding CR, LF or NUL would end the command early and smuggle
// a second one into the session, so the command writer refuses it before anything is sent.
#include <string_view>

bool IsSafeCommandArgument(std::string_view argument);

// One word that a server reads as one argument: not empty, and no blank, control character
// (CR, LF, NUL, tab ...) or DEL in it.
bool IsSingleToken(std::string_view text);

// A message id that BODY and ARTICLE can be sent with: "<", at least one byte, ">", and a
// single token. An empty id would send a bare BODY, which fetches the server's current article.
bool IsSendableMessageId(std::string_view id);

// A message id as an article's Message-ID and References carry it: a sendable id of printable
// ASCII, at most 250 bytes, with no ">" inside and an "@" with bytes on both sides of it
// ("<left@right>").
bool IsValidMessageId(std::string_view id);
