#pragma once
// Fetching one article by its message id for the Read Message window, over connections that the
// caller makes: the worker thread's side, without a window and without the slot table.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/ArticleReader.h"
#include "store/Newsserver.h"

class skstream;
class StatusText;
class CancelToken;

struct ArticleRequest {
    std::string id;            // the message id, "<...>"
    std::string newsgroup;     // selected first when selectGroup is set
    bool selectGroup = false;  // the setting SetGroup
};

// Connects to `server`, the entry `index` of the list given to FetchArticle, and returns the
// logged-in stream, or null. It writes its progress into `status`, attaches its stream to
// `cancel.Socket()` before opening it, and gives up when `cancel` is cancelled.
using ArticleConnect = std::function<std::unique_ptr<skstream>(const Newsserver& server, size_t index,
                                                               StatusText& status, CancelToken& cancel)>;
// Hears every change of the status line before the last, in order.
using StatusReport = std::function<void(const std::string& status)>;

struct FetchOutcome {
    enum class End { Fetched, NotFound, Broken, TooLarge, Cancelled, InvalidId };
    End end = End::NotFound;
    std::string text;    // the article's lines as read (ArticleRead::text); kept when Broken
    std::string status;  // the last status line (not reported: it goes with the text)
    size_t server = 0;   // the server that answered 220
};

// Tries each server of the list once, from `firstServer` on, wrapping: "Connecting to <host>...",
// then the connect, GROUP when asked and ARTICLE; a failure moves to the next server. After a 220
// it reads the article ("Reading...") and ends with "Ready...", with "Error retrieving
// article..." when the connection broke first (the text read so far kept), or with the 1 MiB
// status. An empty list, or every server failing, ends with "Error retrieving article...".
// That last status is the outcome's, not reported. A cancel ends the fetch without a further
// status.
FetchOutcome FetchArticle(const ArticleRequest& request, const ServerList& servers, size_t firstServer,
                          const ArticleConnect& connect, const StatusReport& report, CancelToken& cancel);
