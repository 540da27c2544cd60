#include "dialogs/ReplyBuilder.h"

#include "dialogs/ArticleHeaders.h"

namespace {
bool StartsWithRe(std::string_view subject) {
    return subject.size() >= 3 && (subject[0] == 'r' || subject[0] == 'R') && (subject[1] == 'e' || subject[1] == 'E') &&
           subject[2] == ':';
}
}  // namespace

PostMessageModel BuildReply(std::string_view shownText, std::string newsgroups, std::string from) {
    const ArticleLines article = SplitArticle(shownText);
    PostMessageModel reply;
    reply.m_newsgroups = std::move(newsgroups);
    reply.m_from = std::move(from);

    const std::string subject = HeaderValue(article.head, "Subject").value_or("");
    reply.m_subject = StartsWithRe(subject) ? subject : "Re: " + subject;

    const std::string references = HeaderValue(article.head, "References").value_or("");
    const std::string messageId = HeaderValue(article.head, "Message-ID").value_or("");
    reply.m_references = references.empty() || messageId.empty() ? references + messageId : references + " " + messageId;

    std::string body = "\r\n";
    for (std::string_view line : article.body) {
        body += "> ";
        body += line;
        body += "\r\n";
    }
    if (article.hasBlankLine) body += "> \r\n";
    reply.m_body = std::move(body);
    return reply;
}
