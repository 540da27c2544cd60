#include <gtest/gtest.h>

#include <string>

#include "dialogs/ReplyBuilder.h"

namespace {
PostMessageModel Reply(const std::string& text) { return BuildReply(text, "alt.current", "Me <me@example.com>"); }

TEST(ReplyBuilder, SubjectGetsReUnlessItStartsWithIt) {
    struct Case {
        const char* shown;
        const char* reply;
    };
    const Case cases[] = {
        {"Hello", "Re: Hello"},
        {"RE: Hello", "RE: Hello"},
        {"re:x", "re:x"},
        {"Read this", "Re: Read this"},
        {"Re", "Re: Re"},
        {"", "Re: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reply(std::string("Subject: ") + c.shown + "\r\n\r\nbody\r\n").m_subject, c.reply) << c.shown;
}

TEST(ReplyBuilder, ReferencesEndWithTheMessageId) {
    EXPECT_EQ(Reply("References: <a@x> <b@x>\r\nMessage-ID: <c@x>\r\n\r\nbody\r\n").m_references, "<a@x> <b@x> <c@x>");
    EXPECT_EQ(Reply("Message-ID: <c@x>\r\n\r\nbody\r\n").m_references, "<c@x>");
    // Any case of the name; a folded References header is whole.
    EXPECT_EQ(Reply("Message-Id: <c@x>\r\nreferences: <a@x>\r\n\t<b@x>\r\n\r\nx\r\n").m_references, "<a@x>\t<b@x> <c@x>");
}

TEST(ReplyBuilder, HeadersComeFromTheHeaderBlockOnly) {
    const PostMessageModel reply = Reply("Subject: real\r\n\r\nMessage-ID: <x>\r\nSubject: fake\r\nReferences: <y>\r\n");
    EXPECT_EQ(reply.m_subject, "Re: real");
    EXPECT_EQ(reply.m_references, "");
}

TEST(ReplyBuilder, TheBodyQuotesEveryLine) {
    // One header line, a blank line and two body lines.
    EXPECT_EQ(Reply("Subject: s\r\n\r\nfirst\r\nsecond\r\n").m_body, "\r\n> first\r\n> second\r\n> \r\n");
    // The window's text control gives LF line ends; the reply is the same.
    EXPECT_EQ(Reply("Subject: s\n\nfirst\nsecond\n").m_body, "\r\n> first\r\n> second\r\n> \r\n");
    // A text without a blank line is all headers: nothing to quote.
    EXPECT_EQ(Reply("Subject: s\r\nFrom: x\r\n").m_body, "\r\n");
}

TEST(ReplyBuilder, NewsgroupsAndFromAreTheGivenOnes) {
    const PostMessageModel reply = Reply("Newsgroups: alt.other\r\nFrom: them\r\nSubject: s\r\n\r\nx\r\n");
    EXPECT_EQ(reply.m_newsgroups, "alt.current");
    EXPECT_EQ(reply.m_from, "Me <me@example.com>");
    EXPECT_EQ(reply.InitialText(),
              "Newsgroups: alt.current\r\nDistribution: world\r\nFollowup-To: \r\nFrom: Me <me@example.com>\r\n"
              "Organization: \r\nSubject: Re: s\r\nKeywords: \r\n\r\n> x\r\n> \r\n");
}
}  // namespace
