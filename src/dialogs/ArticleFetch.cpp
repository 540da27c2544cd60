/*
 * Fetches one news article by its id. IsArticleId checks the id's form, and RequestArticle sends
 * GROUP (when asked) and ARTICLE on one stream. FindArticle walks the servers from a starting
 * index until one answers 220. FetchArticle reads the text from that stream and maps each ending
 * to an outcome and a status text; a cancel turns any ending into Cancelled.
 */
#include "dialogs/ArticleFetch.h"

#include "dialogs/CancelToken.h"
#include "dialogs/MessageDialogTexts.h"
#include "net/ReplyCode.h"
#include "net/skstream.h"
#include "slots/StatusText.h"
#include "store/Log.h"

namespace {
std::string WithoutCr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
}  // namespace

bool IsArticleId(std::string_view id) {
    // An id needs at least one character between its angle brackets, and no byte may be a space, a
    // control character or DEL, so "<a b>" is refused.
    if (id.size() < 3 || id.front() != '<' || id.back() != '>') return false;
    for (char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    return true;
}

ArticleReply RequestArticle(skstream& stream, const ArticleRequest& request, std::string& reply) {
    reply.clear();
    if (request.selectGroup) {
        if (!stream.SendCommand("GROUP", request.newsgroup)) return ArticleReply::GroupRefused;
        reply = stream.GetLine(kReplyBuffer);
        // 211 is the NNTP reply for a selected group, and 220 for an article that follows; any
        // other code counts as a refusal.
        if (ReplyCode(reply) != 211) return ArticleReply::GroupRefused;
    }
    // The id is checked again here, so the ARTICLE command line never carries a space or a line
    // break from the id.
    if (!IsArticleId(request.id) || !stream.SendCommand("ARTICLE", request.id)) return ArticleReply::Refused;
    reply = stream.GetLine(kReplyBuffer);
    Log("ARTICLE reply: %s\n", WithoutCr(reply).c_str());
    return ReplyCode(reply) == 220 ? ArticleReply::Ready : ArticleReply::Refused;
}

namespace {
using Show = std::function<void(std::string status)>;

// Tries each server once, from `firstServer` on, until one answers ARTICLE with 220: that
// stream, positioned at the article's lines, and its index in `server`. Null when none did or
// the fetch was cancelled.
std::unique_ptr<skstream> FindArticle(const ArticleRequest& request, const ServerList& servers, size_t firstServer,
                                      const ArticleConnect& connect, const Show& show, CancelToken& cancel,
                                      size_t& server) {
    StatusText connectStatus;
    connectStatus.SetObserver([&](const std::string& text) { show(text); });
    for (size_t attempt = 0; attempt < servers.size() && !cancel.Cancelled(); ++attempt) {
        // The modulo wraps the walk round the list: with 3 servers and firstServer 2, the order is
        // 2, 0, 1. An empty list runs no attempt, so there is never a modulo by zero.
        const size_t index = (firstServer + attempt) % servers.size();
        show(kConnectingToPrefix + servers[index].host + "...");
        std::unique_ptr<skstream> stream = connect(servers[index], index, connectStatus, cancel);
        // A cancel during connect ends the walk, even when a stream came back.
        if (cancel.Cancelled()) break;
        if (!stream) {
            show(kErrorConnecting);
            continue;
        }
        Log("Connected!\n");
        std::string reply;
        const ArticleReply answer = RequestArticle(*stream, request, reply);
        if (answer == ArticleReply::Ready) {
            server = index;
            return stream;
        }
        // A refused ARTICLE moves on to the next server without a message; a refused GROUP shows
        // its error first.
        if (answer == ArticleReply::GroupRefused) show(kErrorSettingGroup);
    }
    return nullptr;
}
}  // namespace

FetchOutcome FetchArticle(const ArticleRequest& request, const ServerList& servers, size_t firstServer,
                          const ArticleConnect& connect, const StatusReport& report, CancelToken& cancel) {
    FetchOutcome outcome;
    const Show show = [&](std::string text) {
        outcome.status = std::move(text);
        // While cancelled, the status is still kept in the outcome but not reported.
        if (report && !cancel.Cancelled()) report(outcome.status);
    };
    // The last status goes to the caller with the outcome (and the text) instead.
    auto finish = [&](FetchOutcome::End end, const char* status) {
        // A cancel seen at the end wins over every other ending.
        outcome.end = cancel.Cancelled() ? FetchOutcome::End::Cancelled : end;
        outcome.status = status;
        return outcome;
    };
    if (!IsArticleId(request.id)) return finish(FetchOutcome::End::InvalidId, kInvalidArticleId);

    std::unique_ptr<skstream> stream = FindArticle(request, servers, firstServer, connect, show, cancel, outcome.server);
    if (!stream) return finish(FetchOutcome::End::NotFound, kErrorRetrieving);

    show(kReadingStatus);
    ArticleRead read = ReadArticleText(*stream);
    // The stream is closed whatever the read returned, and the text read so far is kept, for
    // Broken and TooLarge too.
    stream->close();
    outcome.text = std::move(read.text);
    switch (read.end) {
    case ArticleRead::End::Complete: return finish(FetchOutcome::End::Fetched, kReadyStatus);
    case ArticleRead::End::Broken: return finish(FetchOutcome::End::Broken, kErrorRetrieving);
    case ArticleRead::End::TooLarge: return finish(FetchOutcome::End::TooLarge, kArticleTooLarge);
    }
    // Reached only if read.end holds a value outside the three named ones.
    return finish(FetchOutcome::End::Broken, kErrorRetrieving);
}
