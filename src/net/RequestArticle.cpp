/*
 * Sends ARTICLE only for a sendable id, then reads and logs the reply line; the article's lines
 * stay on the stream for the caller.
 */
#include "net/RequestArticle.h"

#include "net/CommandArgument.h"
#include "net/ReplyCode.h"
#include "store/Log.h"

bool RequestArticle(skstream& stream, const std::string& id, std::string& reply) {
    reply.clear();
    if (!IsSendableMessageId(id) || !stream.SendCommand("ARTICLE", id)) return false;
    reply = stream.GetLine(kReplyBuffer);
    Log("ARTICLE reply: %s\n", WithoutCr(reply).c_str());
    return ReplyCode(reply) == 220;
}
