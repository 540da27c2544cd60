// Reading an article's lines from a real socket (the fake news server sends the bytes given).
#include <gtest/gtest.h>

#include <string>

#include "dialogs/ArticleReader.h"
#include "net/skstream.h"
#include "support/FakeNntpServer.h"

namespace {
class ArticleReader : public testing::Test {
protected:
    // Serves `body` (the bytes after the 222 line; the server adds ".\r\n") and reads it.
    ArticleRead Read(std::string body, size_t cap = kArticleCapBytes, FakeConnectionScript script = {}) {
        FakeArticle article;
        article.messageId = "<a" + std::to_string(++served) + "@x>";
        article.group = "alt.test";
        article.number = served;
        article.body = std::move(body);
        server.AddArticle(article);
        server.QueueScript(std::move(script));
        skstream stream;
        stream.open("127.0.0.1", server.port(), false);
        EXPECT_TRUE(stream.is_open());
        stream.GetLine(1000);
        EXPECT_TRUE(stream.SendCommand("BODY", article.messageId));
        EXPECT_EQ(stream.GetLine(1000).substr(0, 4), "222 ");
        return ReadArticleText(stream, cap);
    }

    FakeNntpServer server;
    int served = 0;
};

TEST_F(ArticleReader, LinesComeBackAsTheyWereWritten) {
    const std::string line5000(5000, 'y');
    const std::string line100k = ".." + std::string(100000, 'z');  // longer than the stream's line buffer
    struct Case {
        const char* name;
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {"a doubled dot is undone", "..x\r\n...\r\n..\r\n", ".x\r\n..\r\n.\r\n"},
        {"no line loses a character", "ab\r\nc\r\n\r\nd\r\n", "ab\r\nc\r\n\r\nd\r\n"},
        {"only the last CR goes", "a\rb\r\nc\r\r\n", "a\rb\r\nc\r\r\n"},
        {"LF-only lines", "a\nb\n\nc\n", "a\r\nb\r\n\r\nc\r\n"},
        {"\".\" without CR ends it", "a\r\n.\nnot part of it\r\n", "a\r\n"},
        {"a 5,000-byte line", line5000 + "\r\nnext\r\n", line5000 + "\r\nnext\r\n"},
        {"a 100,000-byte line", line100k + "\r\nnext\r\n", line100k.substr(1) + "\r\nnext\r\n"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const ArticleRead read = Read(c.body);
        EXPECT_EQ(read.end, ArticleRead::End::Complete) << c.name;
        EXPECT_EQ(read.text, c.text) << c.name;
    }
}

TEST_F(ArticleReader, AConnectionBrokenBeforeTheEndKeepsTheText) {
    FakeConnectionScript breaking;
    const std::string reply = "222 1 <a1@x>\r\n";
    breaking.breakBodyAfterBytes = static_cast<int64_t>(reply.size()) + 14;  // "one\r\ntwo\r\nthre"
    const ArticleRead read = Read("one\r\ntwo\r\nthree\r\n", kArticleCapBytes, breaking);
    EXPECT_EQ(read.end, ArticleRead::End::Broken);
    EXPECT_EQ(read.text, "one\r\ntwo\r\nthre\r\n");
}

TEST_F(ArticleReader, ReadingStopsAtTheCap) {
    const std::string line(99, 'c');  // 101 bytes with CR LF
    std::string body;
    for (int i = 0; i < 100; ++i) body += line + "\r\n";
    const ArticleRead read = Read(body, 1000);
    EXPECT_EQ(read.end, ArticleRead::End::TooLarge);
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += line + "\r\n";
    EXPECT_EQ(read.text, nine + std::string(89, 'c') + "\r\n");  // whole lines, then the cut one's start

    // One line without an end in sight stops at the cap as well, with as much of it as fits.
    const ArticleRead endless = Read(".." + std::string(300000, 'x') + "\r\n", 100000);
    EXPECT_EQ(endless.end, ArticleRead::End::TooLarge);
    EXPECT_EQ(endless.text, "." + std::string(99997, 'x') + "\r\n");
}
}  // namespace
