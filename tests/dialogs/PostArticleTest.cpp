// Posting over a connected stream, against the fake news server.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/ArticleText.h"
#include "dialogs/PostOutcome.h"
#include "net/skstream.h"
#include "support/FakeNntpServer.h"

namespace {
// Each Post queues a script for the next connection, connects an skstream to the fake server and
// reads its greeting line. It then converts the text with ArticleText and posts it;
// PostOutcome::From turns the reply into a result and message.
class PostArticleTest : public testing::Test {
protected:
    PostOutcome Post(const std::string& editorText, FakeConnectionScript script = {}) {
        server.QueueScript(std::move(script));
        skstream stream;
        stream.open("127.0.0.1", server.port(), false);
        EXPECT_TRUE(stream.is_open());
        stream.GetLine(1000);
        const ArticleTextResult article = ArticleText(editorText);
        EXPECT_EQ(article.error, "");
        return PostOutcome::From(PostArticle(stream, article.wire));
    }
    FakeNntpServer server;
};

// The body starts with a line holding a single dot, which must be stuffed.
const std::string kText = "Newsgroups: alt.test\r\nFrom: a@example.com\r\nSubject: s\r\n\r\n.\r\nbody\r\n";

TEST_F(PostArticleTest, AnAcceptedArticleShowsTheRepliesLineAlone) {
    const PostOutcome outcome = Post(kText);
    EXPECT_EQ(outcome.result, PostOutcome::Result::Posted);
    EXPECT_EQ(outcome.MessageText(), "240 Article posted");
    ASSERT_EQ(server.PostedArticles().size(), 1u);
    // The server gets the whole text: the "." line stuffed, the article ended by the terminator.
    EXPECT_EQ(server.PostedArticles()[0], "Newsgroups: alt.test\r\nFrom: a@example.com\r\nSubject: s\r\n\r\n..\r\nbody\r\n");
}

TEST_F(PostArticleTest, ARefusedPostSendsNoText) {
    FakeConnectionScript notAllowed;
    notAllowed.replies["POST"] = "440 Posting not allowed";
    // A 440 reply to POST means the article text is never sent: the session holds only POST and
    // QUIT.
    const PostOutcome outcome = Post(kText, notAllowed);
    EXPECT_EQ(outcome.result, PostOutcome::Result::Refused);
    EXPECT_EQ(outcome.MessageText(), "Error posting message!:\n440 Posting not allowed");
    EXPECT_TRUE(server.WaitForSessionsToEnd());
    const auto commands = server.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (std::vector<std::string>{"POST", "QUIT"}));
}

TEST_F(PostArticleTest, ARefusedArticleIsAnErrorNotSuccess) {
    FakeConnectionScript refusing;
    // The server takes the text and then answers 441; that reply counts as a refusal, not a post.
    refusing.postedReply = "441 Missing \"From\" header";
    const PostOutcome outcome = Post(kText, refusing);
    EXPECT_EQ(outcome.result, PostOutcome::Result::Refused);
    EXPECT_EQ(outcome.MessageText(), "Error posting message!:\n441 Missing \"From\" header");

    FakeConnectionScript silent;
    // An empty reply line carries no status code and is reported as no reply.
    silent.postedReply = "";  // an empty line: no code
    const PostOutcome none = Post(kText, silent);
    EXPECT_EQ(none.result, PostOutcome::Result::Refused);
    EXPECT_EQ(none.MessageText(), "Error posting message!:\nNo reply from the server.");
}
}  // namespace
