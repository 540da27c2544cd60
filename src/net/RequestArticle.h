#pragma once
// ARTICLE: asking for one whole article, headers and body, by its message id. Runs on the
// caller's thread.
#include <string>

#include "net/skstream.h"

// Sends "ARTICLE <id>" and reads the reply line into `reply` (at most 999 characters; empty when
// the command was not sent or the read failed), which goes to the log without its CR as
// "ARTICLE reply: ...". True when the code is 220: the article's lines follow, up to the "."
// line, for the caller to read. An id that is not one sendable "<...>" (IsSendableMessageId) is
// refused before anything is sent: false.
bool RequestArticle(skstream& stream, const std::string& id, std::string& reply);
