#pragma once
// Posting one article over a connected stream: the posting thread's side, without a window.
#include <string>
#include <string_view>

class skstream;

struct PostOutcome {
    enum class Result {
        NotConnected,  // no connection: no box, the status line shows why
        Posted,        // 240
        Refused,       // POST or the article was refused, or the connection broke
        Cancelled,     // the window closed while posting
    };
    Result result = Result::NotConnected;
    std::string reply;  // the server's last reply line without its CR, or what went wrong

    // The box the window shows: the reply alone when posted, "Error posting message!:\n" and the
    // reply when refused; empty when there is no box.
    std::string MessageText() const;
};

// "POST", expecting 340; then the wire article (ArticleText's, ending in ".\r\n"), expecting
// 240. A POST refused sends no text. A reply that does not come counts as refused, never as
// posted.
PostOutcome PostArticle(skstream& stream, std::string_view wireArticle);
