#include "dialogs/ReplyBuilder.h"

#include <vector>

#include "dialogs/ArticleHeaders.h"
#include "dialogs/ArticleText.h"
#include "net/CommandArgument.h"

namespace {
bool StartsWithRe(std::string_view subject) {
    return subject.size() >= 3 && (subject[0] == 'r' || subject[0] == 'R') && (subject[1] == 'e' || subject[1] == 'E') &&
           subject[2] == ':';
}

// The valid message ids in a header value, in order. What lies between them (blanks, comments)
// and what is no valid id (a cut or damaged one, one holding a control character's mark) is
// left out. An id starts at the last "<" before its ">".
std::vector<std::string_view> MessageIds(std::string_view value) {
    std::vector<std::string_view> ids;
    for (size_t open = value.find('<'); open != std::string_view::npos; open = value.find('<', open)) {
        const size_t close = value.find('>', open);
        if (close == std::string_view::npos) break;
        const size_t start = value.rfind('<', close);
        const std::string_view id = value.substr(start, close - start + 1);
        if (IsValidMessageId(id)) ids.push_back(id);
        open = close + 1;
    }
    return ids;
}

// The reply's References: the shown article's References and its own Message-ID, valid ids
// only, separated by single blanks. The line must fit what a posted line may hold; as news
// software trims a References that grew too long, the first id (where the thread began) and the
// latest ones stay, and ids go from the second on. Two valid ids always fit, so the shown
// article's own id is never dropped.
std::string ReplyReferences(std::string_view references, std::string_view messageId) {
    std::vector<std::string_view> ids = MessageIds(references);
    if (const auto own = MessageIds(messageId); !own.empty()) ids.push_back(own.front());
    if (ids.size() > 2) {
        size_t lineBytes = std::string_view("References: ").size() + ids.size() - 1;
        for (std::string_view id : ids) lineBytes += id.size();
        size_t keptFrom = 1;  // the ids from the second up to this one go
        while (ids.size() - keptFrom > 1 && lineBytes > kMaxArticleLineBytes) lineBytes -= ids[keptFrom++].size() + 1;
        ids.erase(ids.begin() + 1, ids.begin() + static_cast<std::ptrdiff_t>(keptFrom));
    }
    std::string joined;
    for (std::string_view id : ids) {
        if (!joined.empty()) joined += ' ';
        joined += id;
    }
    return joined;
}
}  // namespace

PostMessageModel BuildReply(std::string_view shownText, std::string newsgroups, std::string from) {
    const ArticleLines article = SplitArticle(shownText);
    PostMessageModel reply;
    reply.m_newsgroups = std::move(newsgroups);
    reply.m_from = std::move(from);

    const std::string subject = HeaderValue(article.head, "Subject").value_or("");
    reply.m_subject = StartsWithRe(subject) ? subject : "Re: " + subject;

    reply.m_references = ReplyReferences(HeaderValue(article.head, "References").value_or(""),
                                         HeaderValue(article.head, "Message-ID").value_or(""));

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
