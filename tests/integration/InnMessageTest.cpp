// Posting, reading and answering a text article on the real news server, the way the Post
// Message and Read Message windows do it: the editor's text, its wire form, the post, the fetch
// and the reply.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InnServer.h"
#include "dialogs/ArticleFetch.h"
#include "dialogs/ArticleHeaders.h"
#include "dialogs/ArticleText.h"
#include "dialogs/CancelToken.h"
#include "dialogs/DisplayText.h"
#include "dialogs/PostOutcome.h"
#include "dialogs/ReplyBuilder.h"
#include "net/skstream.h"
#include "slots/StatusText.h"
#include "support/PlainConnect.h"

namespace {
const char* const kGroup = "morlavintex.test.messages";
const char* const kFrom = "Tester <tester@example.com>";

// Posts over a plain connection to the open host and fetches articles back by message id. Each
// test builds its ids from RunTag.
class InnMessage : public testing::Test {
protected:
    static void SetUpTestSuite() { started = InnServer::PrepareGroup(kGroup); }
    void SetUp() override {
        ASSERT_EQ(started, "") << "INN is not usable";
        server.host = InnServer::kOpenHost;
        server.port = InnServer::kPort;
        tag = InnServer::RunTag();
    }

    // The editor's text as the window gives it (LF line ends), with a Message-ID line of our own
    // after the first header line so that the article can be fetched again.
    static std::string Typed(const std::string& initialText, const std::string& messageId) {
        // Drops every CR, so the text has the LF line ends the editor gives.
        std::string text;
        for (char c : initialText)
            if (c != '\r') text += c;
        // If the text has no newline, find gives npos and npos + 1 wraps to 0, so the Message-ID
        // line goes first.
        return text.insert(text.find('\n') + 1, "Message-ID: " + messageId + "\n");
    }
    // The wire form is built first, so text that ArticleText rejects is Refused with its error
    // before any connection is made. A failed connect is NotConnected with the status text;
    // otherwise the server's reply decides the outcome.
    PostOutcome Post(const std::string& editorText) {
        const ArticleTextResult article = ArticleText(editorText);
        if (!article.error.empty()) return {PostOutcome::Result::Refused, article.error};
        StatusText status;
        std::unique_ptr<skstream> stream = PlainConnect(server, status, cancel);
        if (!stream) return {PostOutcome::Result::NotConnected, status.Get()};
        return PostOutcome::From(PostArticle(*stream, article.wire));
    }
    FetchOutcome Fetch(const std::string& messageId) {
        // The connector ignores the server index and opens a plain connection to the server it is
        // given.
        ArticleConnect connect = [](const Newsserver& to, size_t, StatusText& status, CancelToken& token) {
            return PlainConnect(to, status, token);
        };
        return FetchArticle({messageId, kGroup, true}, ServerList{server}, 0, connect, {}, cancel);
    }

    static inline std::string started;
    Newsserver server;
    CancelToken cancel;
    std::string tag;
};

TEST_F(InnMessage, APostedTextComesBackAsTypedAndItsReplyIsAccepted) {
    PostMessageModel post;
    post.m_newsgroups = kGroup;
    post.m_from = kFrom;
    post.m_subject = "Message " + tag + " caf\xC3\xA9";
    const std::string messageId = "<" + tag + ".post@morlavintex.test>";
    // The lines '.', '..' and '.sig' check that leading dots survive posting and fetching. Each
    // long line is exactly 998 bytes: the second is two UTF-8 bytes plus 996 b's.
    const std::string body = ".\n..\n.sig\ncaf\xC3\xA9\n" + std::string(998, 'a') + "\n\xC3\xA9" + std::string(996, 'b') +
                             "\n.x\nlast line\n";
    const PostOutcome posted = Post(Typed(post.InitialText(), messageId) + body);
    ASSERT_EQ(posted.result, PostOutcome::Result::Posted) << posted.MessageText() << posted.reply;
    // 240 is the server's reply for an accepted article.
    EXPECT_EQ(posted.reply.substr(0, 4), "240 ");

    const FetchOutcome fetched = Fetch(messageId);
    ASSERT_EQ(fetched.end, FetchOutcome::End::Fetched) << fetched.status;
    EXPECT_EQ(fetched.status, "Ready...");
    const std::string shown = DisplayText(fetched.text);
    const ArticleLines article = SplitArticle(shown);
    std::string typedBody;
    // The shown text has CRLF line ends, so the typed body is compared in that form.
    for (char c : body) typedBody += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(shown.substr(shown.find("\r\n\r\n") + 4), typedBody);
    EXPECT_EQ(HeaderValue(article.head, "Content-Type").value_or(""), "text/plain; charset=UTF-8");
    // The non-ASCII subject goes out as a UTF-8 base64 encoded word.
    EXPECT_EQ(HeaderValue(article.head, "Subject").value_or(""), "Message " + tag + " =?UTF-8?B?Y2Fmw6k=?=");

    // Post Reply on the shown text.
    const PostMessageModel reply = BuildReply(shown, kGroup, kFrom);
    EXPECT_EQ(reply.m_subject, "Re: Message " + tag + " =?UTF-8?B?Y2Fmw6k=?=");
    // The parent had no References, so the reply's list is the parent's id alone.
    EXPECT_EQ(reply.m_references, messageId);
    const std::string replyId = "<" + tag + ".reply@morlavintex.test>";
    std::string answer = Typed(reply.InitialText(), replyId) + "My answer.\n";
    // The quoted 998-byte lines have grown past the limit: Post! names the first, and the user
    // shortens them.
    EXPECT_EQ(ArticleText(answer).error, "Line 15 is 1000 bytes long; a line may hold at most 998 bytes.");
    for (size_t at; (at = answer.find("> " + std::string(998, 'a'))) != std::string::npos;) answer.erase(at + 10, 990);
    // The other quoted line is '> ', two UTF-8 bytes and 996 b's. Dropping 990 b's leaves a
    // 10-byte line.
    for (size_t at; (at = answer.find(std::string(996, 'b'))) != std::string::npos;) answer.erase(at, 990);
    const PostOutcome answered = Post(answer);
    ASSERT_EQ(answered.result, PostOutcome::Result::Posted) << answered.MessageText();

    const FetchOutcome fetchedReply = Fetch(replyId);
    ASSERT_EQ(fetchedReply.end, FetchOutcome::End::Fetched) << fetchedReply.status;
    const ArticleLines replyArticle = SplitArticle(fetchedReply.text);
    EXPECT_EQ(HeaderValue(replyArticle.head, "Subject").value_or(""), reply.m_subject);
    const std::string references = HeaderValue(replyArticle.head, "References").value_or("");
    EXPECT_GE(references.size(), messageId.size());
    EXPECT_EQ(references.substr(references.size() - messageId.size()), messageId);
    // The quote's leading empty line is the one after the headers.
    ASSERT_GE(replyArticle.body.size(), 3u);
    // Quoted dot lines come back as they were written, with no doubled dots.
    EXPECT_EQ(replyArticle.body[0], "> .");
    EXPECT_EQ(replyArticle.body[1], "> ..");
    EXPECT_EQ(replyArticle.body[2], "> .sig");
}

// An article far down a thread carries a References longer than one line may hold (folded over
// several). Its reply opens with a References trimmed to one line, the first id and the latest
// ones kept, and posts without an edit.
TEST_F(InnMessage, AReplyDeepInAThreadPostsAsItOpens) {
    std::vector<std::string> ancestors;
    std::string folded;
    for (int i = 0; i < 40; ++i) {
        ancestors.push_back("<" + tag + ".ancestor" + std::to_string(i) + ".xxxxxxxxxxxxxxxx@morlavintex.test>");
        // Every id after the first goes on a continuation line ('\n ' fold), so the header spans
        // 40 lines.
        folded += (folded.empty() ? "" : "\n ") + ancestors.back();
    }
    const std::string parentId = "<" + tag + ".deep@morlavintex.test>";
    PostMessageModel post;
    post.m_newsgroups = kGroup;
    post.m_from = kFrom;
    post.m_subject = "Deep " + tag;
    std::string parent = Typed(post.InitialText(), parentId) + "The parent.\n";
    // This is inserted after the first line, so References lands before the Message-ID line that
    // Typed added.
    parent.insert(parent.find('\n') + 1, "References: " + folded + "\n");
    const PostOutcome posted = Post(parent);
    ASSERT_EQ(posted.result, PostOutcome::Result::Posted) << posted.MessageText() << posted.reply;

    const FetchOutcome fetched = Fetch(parentId);
    ASSERT_EQ(fetched.end, FetchOutcome::End::Fetched) << fetched.status;
    const PostMessageModel reply = BuildReply(DisplayText(fetched.text), kGroup, kFrom);
    ASSERT_EQ(reply.m_references.rfind(ancestors.front() + " ", 0), 0u) << reply.m_references;
    // The three newest ancestors and the parent must close the list; ids between the first and
    // these may be dropped to fit.
    const std::string latest = ancestors[37] + " " + ancestors[38] + " " + ancestors[39] + " " + parentId;
    ASSERT_GE(reply.m_references.size(), latest.size());
    EXPECT_EQ(reply.m_references.substr(reply.m_references.size() - latest.size()), latest);
    // The header name plus its value must fit in one article line.
    EXPECT_LE(std::string("References: ").size() + reply.m_references.size(), kMaxArticleLineBytes);

    const std::string replyId = "<" + tag + ".deep.reply@morlavintex.test>";
    const PostOutcome answered = Post(Typed(reply.InitialText(), replyId) + "My answer.\n");
    ASSERT_EQ(answered.result, PostOutcome::Result::Posted) << answered.MessageText() << answered.reply;
    const FetchOutcome fetchedReply = Fetch(replyId);
    ASSERT_EQ(fetchedReply.end, FetchOutcome::End::Fetched) << fetchedReply.status;
    // The server keeps the trimmed References unchanged.
    EXPECT_EQ(HeaderValue(SplitArticle(fetchedReply.text).head, "References").value_or(""), reply.m_references);
}

TEST_F(InnMessage, AnEmptyFromIsTheServersErrorNotSuccess) {
    PostMessageModel post;
    post.m_newsgroups = kGroup;
    post.m_subject = "No sender " + tag;
    const std::string text = post.InitialText();
    // With no sender set, the initial text holds an empty From line.
    ASSERT_NE(text.find("\r\nFrom: \r\n"), std::string::npos);
    const PostOutcome outcome = Post(text + "body\r\n");
    EXPECT_EQ(outcome.result, PostOutcome::Result::Refused);
    // 441 is the server refusing the post. PostOutcome must report it as Refused, with the error
    // prefix, not as Posted.
    EXPECT_EQ(outcome.MessageText().rfind("Error posting message!:\n441 ", 0), 0u) << outcome.MessageText();
}
}  // namespace
