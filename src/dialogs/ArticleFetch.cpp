#include "dialogs/ArticleFetch.h"

#include "dialogs/CancelToken.h"
#include "dialogs/MessageDialogTexts.h"
#include "download/StatusText.h"
#include "net/ReplyCode.h"
#include "net/skstream.h"
#include "store/Log.h"

namespace {
constexpr size_t kReplyBuffer = 1000;

std::string WithoutCr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
}  // namespace

bool IsArticleId(std::string_view id) {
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
        if (ReplyCode(reply) != 211) return ArticleReply::GroupRefused;
    }
    if (!IsArticleId(request.id) || !stream.SendCommand("ARTICLE", request.id)) return ArticleReply::Refused;
    reply = stream.GetLine(kReplyBuffer);
    Log("ARTICLE reply: %s\n", WithoutCr(reply).c_str());
    return ReplyCode(reply) == 220 ? ArticleReply::Ready : ArticleReply::Refused;
}

FetchOutcome FetchArticle(const ArticleRequest& request, const ServerList& servers, size_t firstServer,
                          const ArticleConnect& connect, const StatusReport& report, CancelToken& cancel) {
    FetchOutcome outcome;
    auto show = [&](std::string text) {
        outcome.status = std::move(text);
        if (report && !cancel.Cancelled()) report(outcome.status);
    };
    // The last status goes to the caller with the outcome (and the text) instead.
    auto finish = [&](FetchOutcome::End end, const char* status) {
        outcome.end = end;
        outcome.status = status;
    };
    if (!IsArticleId(request.id)) {
        finish(FetchOutcome::End::InvalidId, kInvalidArticleId);
        return outcome;
    }
    StatusText connectStatus;
    connectStatus.SetObserver([&](const std::string& text) { show(text); });

    std::unique_ptr<skstream> stream;
    for (size_t attempt = 0; attempt < servers.size() && !stream; ++attempt) {
        if (cancel.Cancelled()) break;
        const size_t index = (firstServer + attempt) % servers.size();
        show(kConnectingToPrefix + servers[index].host + "...");
        stream = connect(servers[index], index, connectStatus, cancel);
        if (cancel.Cancelled()) break;
        if (!stream) {
            show(kErrorConnecting);
            continue;
        }
        Log("Connected!\n");
        std::string reply;
        const ArticleReply answer = RequestArticle(*stream, request, reply);
        if (answer == ArticleReply::Ready) {
            outcome.server = index;
            break;
        }
        if (answer == ArticleReply::GroupRefused) show(kErrorSettingGroup);
        stream.reset();
    }
    if (cancel.Cancelled()) {
        outcome.end = FetchOutcome::End::Cancelled;
        return outcome;
    }
    if (!stream) {
        finish(FetchOutcome::End::NotFound, kErrorRetrieving);
        return outcome;
    }

    show(kReadingStatus);
    ArticleRead read = ReadArticleText(*stream);
    stream->close();
    outcome.text = std::move(read.text);
    if (cancel.Cancelled()) {
        outcome.end = FetchOutcome::End::Cancelled;
        return outcome;
    }
    switch (read.end) {
    case ArticleRead::End::Complete: finish(FetchOutcome::End::Fetched, kReadyStatus); break;
    case ArticleRead::End::Broken: finish(FetchOutcome::End::Broken, kErrorRetrieving); break;
    case ArticleRead::End::TooLarge: finish(FetchOutcome::End::TooLarge, kArticleTooLarge); break;
    }
    return outcome;
}
