#pragma once
// How a post from the Post Message window ended, and the box it shows.
#include <string>

#include "net/PostArticle.h"

struct PostOutcome {
    enum class Result {
        NotConnected,  // no connection: no box, the status line shows why
        Posted,        // 240
        Refused,       // POST or the article was refused, or the connection broke
        Cancelled,     // the window closed while posting
    };
    Result result = Result::NotConnected;
    std::string reply;  // the server's last reply line without its CR, or what went wrong

    // The outcome of the POST exchange (PostArticle) over a connection that was made.
    static PostOutcome From(const PostReply& posted);

    // The box the window shows: the reply alone when posted, "Error posting message!:\n" and the
    // reply when refused; empty when there is no box.
    std::string MessageText() const;
};
