/*
 * Runs the posting exchange on a stream that is already connected. It sends POST, needs a 340
 * reply before writing the article, and then needs 240 after it. Every failure becomes a Refused
 * outcome carrying the reply line, or "No reply from the server." when none came, so a broken
 * connection is never reported as posted.
 */
#include "dialogs/PostArticle.h"

#include "dialogs/MessageDialogTexts.h"
#include "net/ReplyCode.h"
#include "net/skstream.h"
#include "store/Log.h"

namespace {
// The reply line without its CR; an empty one (none came: the connection broke) says so.
std::string ReplyText(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.empty() ? std::string("No reply from the server.") : line;
}

PostOutcome Refused(const std::string& line) { return {PostOutcome::Result::Refused, ReplyText(line)}; }
}  // namespace

std::string PostOutcome::MessageText() const {
    switch (result) {
    case Result::Posted: return reply;
    case Result::Refused: return kPostErrorPrefix + reply;
    default: return {};
    }
}

PostOutcome PostArticle(skstream& stream, std::string_view wireArticle) {
    // A failed send reads no reply at all.
    if (!stream.SendCommand("POST")) return Refused({});
    const std::string go = stream.GetLine(kReplyBuffer);
    Log("POST reply: %s\n", ReplyText(go).c_str());
    if (ReplyCode(go) != 340) return Refused(go);

    stream.write(wireArticle.data(), static_cast<std::streamsize>(wireArticle.size()));
    stream.flush();
    // A failed write counts as refused right away, without waiting for a reply to an article the
    // server never fully got.
    if (!stream.good()) return Refused({});
    const std::string result = stream.GetLine(kReplyBuffer);
    Log("Article reply: %s\n", ReplyText(result).c_str());
    if (ReplyCode(result) != 240) return Refused(result);
    return {PostOutcome::Result::Posted, ReplyText(result)};
}
