#pragma once
// POST: sending one article to the server. Runs on the caller's thread.
#include <string>
#include <string_view>

#include "net/skstream.h"

struct PostReply {
    bool posted = false;  // the server took the article (240)
    std::string reply;    // its last reply line without the CR; "No reply from the server." when
                          // none came (the connection broke or the command could not be sent)
};

// "POST", expecting 340; then the wire article (ending in ".\r\n", dot-stuffed by the caller),
// expecting 240. Both replies go to the log ("POST reply: ...", "Article reply: ..."). A POST
// refused sends no text. A reply that does not come counts as refused, never as posted.
PostReply PostArticle(skstream& stream, std::string_view wireArticle);
