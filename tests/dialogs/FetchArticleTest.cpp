// Reading one article from a list of servers, each tried once: fake news servers on loopback
// addresses of their own, so that the status lines name them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/ArticleFetch.h"
#include "dialogs/CancelToken.h"
#include "net/CommandArgument.h"
#include "net/skstream.h"
#include "slots/StatusText.h"
#include "support/FakeNntpServer.h"
#include "support/FakeServerList.h"
#include "support/PlainConnect.h"

namespace {
// The id that Serve stores and that Fetch asks for by default.
const char* const kWantedId = "<wanted@example.com>";

// fakes[i] is the fake behind servers[i]; connected records the index passed to each connect call,
// and statuses records every status string the fetch reports, in order.
class FetchArticleTest : public testing::Test {
protected:
    FakeNntpServer& AddServer(const std::string& address) {
        return StartFakeServer(fakes, servers, address);
    }
    // The default body holds a dot-stuffed "..sig" line, which must come back as ".sig".
    static void Serve(FakeNntpServer& fake, const std::string& body = "Hello\r\n..sig\r\n") {
        FakeArticle article;
        article.messageId = kWantedId;
        article.group = "alt.test";
        article.number = 7;
        article.subject = "wanted";
        article.body = body;
        fake.AddArticle(article);
    }
    // first is the index of the first server tried; the default request's false means no GROUP
    // command is sent before ARTICLE.
    FetchOutcome Fetch(size_t first, ArticleRequest request = {kWantedId, "alt.test", false}) {
        // Records which server index is being connected before connecting plainly, so the tests
        // can check the order servers are tried in.
        ArticleConnect connect = [&](const Newsserver& server, size_t index, StatusText& status, CancelToken& cancel) {
            connected.push_back(index);
            return PlainConnect(server, status, cancel);
        };
        return FetchArticle(request, servers, first, connect, [&](const std::string& s) { statuses.push_back(s); },
                            cancel);
    }
    // Counts lines starting with verb over every connection made to fakes[server].
    size_t Commands(size_t server, const std::string& verb) {
        size_t count = 0;
        for (const auto& connection : fakes[server]->Commands())
            for (const std::string& line : connection) count += line.rfind(verb, 0) == 0;
        return count;
    }

    std::vector<std::unique_ptr<FakeNntpServer>> fakes;
    ServerList servers;
    std::vector<size_t> connected;
    std::vector<std::string> statuses;
    CancelToken cancel;
};

// Starting at 1, server 0 is never contacted; server 1 lacks the article and server 2 supplies it.
TEST_F(FetchArticleTest, TheNextServerIsAskedWhenOneLacksTheArticle) {
    AddServer("127.0.0.1");
    AddServer("127.0.0.2");  // answers 430
    Serve(AddServer("127.0.0.3"));
    const FetchOutcome outcome = Fetch(1);
    EXPECT_EQ(outcome.end, FetchOutcome::End::Fetched);
    EXPECT_EQ(outcome.status, "Ready...");
    EXPECT_EQ(outcome.server, 2u);
    EXPECT_NE(outcome.text.find("Message-ID: " + std::string(kWantedId) + "\r\n"), std::string::npos) << outcome.text;
    // The stuffed "..sig" line arrives as ".sig".
    EXPECT_EQ(outcome.text.substr(outcome.text.find("\r\n\r\n")), "\r\n\r\nHello\r\n.sig\r\n");
    EXPECT_EQ(connected, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(fakes[0]->Connections(), 0);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Connecting to 127.0.0.2...", "127.0.0.2:Connecting...",
                                                  "Connecting to 127.0.0.3...", "127.0.0.3:Connecting...",
                                                  "Reading..."}));
}

TEST_F(FetchArticleTest, AServerThatIsDownIsLeftForTheNext) {
    FakeConnectionScript refusing;
    refusing.greeting = "502 Go away";
    AddServer("127.0.0.1").SetDefaultScript(refusing);
    Serve(AddServer("127.0.0.2"));
    const FetchOutcome outcome = Fetch(0);
    EXPECT_EQ(outcome.end, FetchOutcome::End::Fetched);
    EXPECT_EQ(connected, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(statuses[3], "Error connecting...");
    // A 502 greeting counts as a failed connect, and the status keeps the greeting's trailing CR.
    EXPECT_EQ(statuses[2], "127.0.0.1:Connect Failed!! 502 Go away\r");
}

TEST_F(FetchArticleTest, EveryServerIsTriedOnceThenTheFetchEnds) {
    AddServer("127.0.0.1");
    AddServer("127.0.0.2");
    AddServer("127.0.0.3");
    // Starting at 2, the search wraps to 0 and then 1; no server is asked twice.
    const FetchOutcome outcome = Fetch(2);
    EXPECT_EQ(outcome.end, FetchOutcome::End::NotFound);
    EXPECT_EQ(outcome.status, "Error retrieving article...");
    EXPECT_EQ(outcome.text, "");
    EXPECT_EQ(connected, (std::vector<size_t>{2, 0, 1}));
    for (size_t server = 0; server < 3; ++server) EXPECT_EQ(Commands(server, "ARTICLE"), 1u);
}

TEST_F(FetchArticleTest, NoServerAndABadIdEndAtOnce) {
    FetchOutcome outcome = Fetch(0);
    EXPECT_EQ(outcome.end, FetchOutcome::End::NotFound);
    EXPECT_EQ(outcome.status, "Error retrieving article...");
    EXPECT_TRUE(statuses.empty());

    AddServer("127.0.0.1");
    // Each id is refused before any connection: no angle brackets, a blank, CR LF, nothing between
    // the brackets, and a DEL byte.
    for (const char* id : {"wanted@example.com", "<a b@x>", "<a\r\nQUIT>", "<>", "<a\x7F@x>"}) {
        outcome = Fetch(0, {id, "alt.test", false});
        EXPECT_EQ(outcome.end, FetchOutcome::End::InvalidId) << id;
    }
    EXPECT_EQ(fakes[0]->Connections(), 0);
    // Characters such as '$' and several dots are allowed in a sendable id.
    EXPECT_TRUE(IsSendableMessageId("<part1of3.x$y@news.example.com>"));
}

TEST_F(FetchArticleTest, TheGroupIsSelectedFirstWhenAsked) {
    AddServer("127.0.0.1");  // does not carry the group: 411
    FakeNntpServer& carrying = AddServer("127.0.0.2");
    carrying.AddGroup("alt.test");
    Serve(carrying);
    const FetchOutcome outcome = Fetch(0, {kWantedId, "alt.test", true});
    EXPECT_EQ(outcome.end, FetchOutcome::End::Fetched);
    EXPECT_EQ(statuses[2], "Error setting group...");
    // Server 0 refused the group, so no ARTICLE was sent there.
    EXPECT_EQ(Commands(0, "ARTICLE"), 0u);
    ASSERT_EQ(carrying.Commands().size(), 1u);
    EXPECT_EQ(carrying.Commands()[0][0], "GROUP alt.test");
    // GROUP comes before ARTICLE on the same single connection.
    EXPECT_EQ(carrying.Commands()[0][1], std::string("ARTICLE ") + kWantedId);
}

TEST_F(FetchArticleTest, ABrokenReadKeepsItsTextAndSaysSo) {
    FakeNntpServer& fake = AddServer("127.0.0.1");
    Serve(fake, "one\r\ntwo\r\nthree\r\n");
    FakeConnectionScript breaking;
    // 175 - 168 leaves 7 body bytes, "one\r\n" and "tw"; the partial line is kept and given a CR
    // LF.
    breaking.breakBodyAfterBytes = 175;  // the 220 line and the headers take 168
    fake.QueueScript(breaking);
    const FetchOutcome outcome = Fetch(0);
    EXPECT_EQ(outcome.end, FetchOutcome::End::Broken);
    EXPECT_EQ(outcome.status, "Error retrieving article...");
    EXPECT_EQ(outcome.text.substr(outcome.text.find("\r\n\r\n")), "\r\n\r\none\r\ntw\r\n");
}
}  // namespace
