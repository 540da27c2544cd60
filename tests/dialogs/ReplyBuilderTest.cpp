#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/ArticleText.h"
#include "dialogs/ReplyBuilder.h"
#include "dialogs/ViewMessageModel.h"

namespace {
PostMessageModel Reply(const std::string& text) { return BuildReply(text, "alt.current", "Me <me@example.com>"); }

// A message id of exactly `bytes` bytes, told apart by `number`.
std::string Id(int number, size_t bytes) {
    std::string id = "<" + std::to_string(number) + "@x>";
    id.insert(1, bytes - id.size(), 'n');
    return id;
}

std::string Joined(const std::vector<std::string>& ids) {
    std::string joined;
    for (const auto& id : ids) joined += (joined.empty() ? "" : " ") + id;
    return joined;
}

// The References line of the text the Post Message editor opens with.
std::string ReferencesLine(const PostMessageModel& reply) {
    const std::string text = reply.InitialText();
    const size_t start = text.find("References: ");
    return start == std::string::npos ? std::string() : text.substr(start, text.find("\r\n", start) - start);
}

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
    // Any case of the name; a folded References header is whole, its ids separated by single
    // blanks.
    EXPECT_EQ(Reply("Message-Id: <c@x>\r\nreferences: <a@x>\r\n\t<b@x>\r\n\r\nx\r\n").m_references, "<a@x> <b@x> <c@x>");
}

// References carries message ids only, never encoded words: what is no valid id is left out,
// so that the reply posts as it opens.
TEST(ReplyBuilder, ReferencesKeepOnlyValidMessageIds) {
    struct Case {
        const char* name;
        std::string references, messageId, expected;
    };
    const Case cases[] = {
        {"plain", "<a@x> <b@x>", "<c@x>", "<a@x> <b@x> <c@x>"},
        {"a NUL byte", std::string("<a@x> <b\0b@x> <d@x>", 19), "<c@x>", "<a@x> <d@x> <c@x>"},
        {"a control byte", "<a@x> <b\x01@x>", "<c@x>", "<a@x> <c@x>"},
        {"non-ASCII", "<caf\xc3\xa9@x> <a@x>", "<c@x>", "<a@x> <c@x>"},
        {"a blank inside", "<a b@x> <a@x>", "<c@x>", "<a@x> <c@x>"},
        {"no @", "<ab> <a@x> <@x> <a@>", "<c@x>", "<a@x> <c@x>"},
        {"no brackets and a cut id", "a@x <a@x> <cut@x", "<c@x>", "<a@x> <c@x>"},
        {"ids without blanks and a comment", "<a@x><b@x> (a comment)\t<d@x>", "<c@x>", "<a@x> <b@x> <d@x> <c@x>"},
        {"too long an id", "<a@x> " + Id(1, 251), "<c@x>", "<a@x> <c@x>"},
        {"the longest id", Id(1, 250), "<c@x>", Id(1, 250) + " <c@x>"},
        {"a damaged Message-ID", "<a@x>", "<c\x7f@x>", "<a@x>"},
        {"a Message-ID with a comment", "", "<c@x> (the id)", "<c@x>"},
        {"nothing valid", "junk", "junk", ""},
    };
    for (const Case& c : cases) {
        const std::string article = "Subject: s\r\nReferences: " + c.references + "\r\nMessage-ID: " + c.messageId +
                                    "\r\n\r\nbody\r\n";
        // As typed into the window, and as the Read Message window shows the read article.
        for (const std::string& shown : {article, ViewMessageModel::ShownText(article, false)}) {
            const PostMessageModel reply = Reply(shown);
            EXPECT_EQ(reply.m_references, c.expected) << c.name;
            EXPECT_EQ(reply.RefusedHeader(), "") << c.name;
            const ArticleTextResult posted = ArticleText(reply.InitialText());
            EXPECT_EQ(posted.error, "") << c.name;
            EXPECT_EQ(posted.wire.find("=?"), std::string::npos) << c.name;
        }
    }
}

// A References too long for one line is trimmed as news software does: the first id and the
// latest ones stay, ids go from the second on, and the shown article's own id is always there.
TEST(ReplyBuilder, ALongReferencesKeepsTheFirstAndTheLatestIds) {
    struct Case {
        const char* name;
        std::vector<std::string> references;
        std::string messageId;
        std::vector<size_t> kept;  // indexes into references
    };
    const auto ids = [](int count, size_t bytes) {
        std::vector<std::string> made;
        for (int i = 0; i < count; ++i) made.push_back(Id(i, bytes));
        return made;
    };
    const auto range = [](size_t first, size_t end) {
        std::vector<size_t> indexes;
        for (size_t i = first; i < end; ++i) indexes.push_back(i);
        return indexes;
    };
    std::vector<size_t> thirteenOn = range(13, 30);
    thirteenOn.insert(thirteenOn.begin(), 0);
    std::vector<size_t> secondDropped = range(2, 18);
    secondDropped.insert(secondDropped.begin(), 0);
    const Case cases[] = {
        // "References: " + 18 ids of 50 bytes + 18 blanks + 68 bytes: exactly 998.
        {"at the limit", ids(18, 50), Id(99, 68), range(0, 18)},
        {"one byte over", ids(18, 50), Id(99, 69), secondDropped},
        {"thirty ids", ids(30, 50), Id(99, 50), thirteenOn},
        // Four ids of the longest kind do not fit either: the first and the last two stay.
        {"the longest ids", ids(4, 250), Id(99, 250), {0, 3}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (size_t index : c.kept) expected.push_back(c.references[index]);
        expected.push_back(c.messageId);
        // Unfolded, and folded over several lines as long headers come.
        std::string folded;
        for (const auto& id : c.references) folded += (folded.empty() ? "" : "\r\n ") + id;
        for (const std::string& references : {Joined(c.references), folded}) {
            const PostMessageModel reply =
                Reply("References: " + references + "\r\nMessage-ID: " + c.messageId + "\r\n\r\nbody\r\n");
            EXPECT_EQ(reply.m_references, Joined(expected)) << c.name;
            EXPECT_LE(ReferencesLine(reply).size(), kMaxArticleLineBytes) << c.name;
            EXPECT_EQ(ArticleText(reply.InitialText()).error, "") << c.name;
        }
    }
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
