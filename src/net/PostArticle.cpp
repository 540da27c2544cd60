/*
 * Posting takes two steps, each judged by ReplyCode: POST must draw 340 before any text is
 * written, and the written article must draw 240. Refused turns every other outcome into posted
 * false.
 */
#include "net/PostArticle.h"

#include "net/ReplyCode.h"
#include "store/Log.h"

namespace {
// The reply line without its CR; an empty one (none came: the connection broke) says so.
std::string ReplyText(const std::string& line) {
    std::string text = WithoutCr(line);
    return text.empty() ? std::string("No reply from the server.") : text;
}

PostReply Refused(const std::string& line) { return {false, ReplyText(line)}; }
}  // namespace

PostReply PostArticle(skstream& stream, std::string_view wireArticle) {
    // An empty line stands for the failed send; ReplyText turns it into "No reply from the
    // server."
    if (!stream.SendCommand("POST")) return Refused({});
    const std::string go = stream.GetLine(kReplyBuffer);
    Log("POST reply: %s\n", ReplyText(go).c_str());
    if (ReplyCode(go) != 340) return Refused(go);

    stream.write(wireArticle.data(), static_cast<std::streamsize>(wireArticle.size()));
    stream.flush();
    // A failed write or flush is reported without reading a reply from the broken stream.
    if (!stream.good()) return Refused({});
    const std::string result = stream.GetLine(kReplyBuffer);
    Log("Article reply: %s\n", ReplyText(result).c_str());
    if (ReplyCode(result) != 240) return Refused(result);
    return {true, ReplyText(result)};
}
