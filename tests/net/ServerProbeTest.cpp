// The server search's exchange, over a scripted line connection: what goes on the wire.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ServerProbe.h"

namespace {
// A LineConnection whose replies come from a queue in order and run out with nullopt; Send records
// each line unless sending is false.
class ScriptedLines : public LineConnection {
public:
    std::optional<std::string> ReadLine() override {
        if (replies.empty()) return std::nullopt;
        std::string line = replies.front();
        replies.pop_front();
        return line;
    }
    bool Send(std::string_view line) override {
        if (!sending) return false;
        sent.emplace_back(line);
        return true;
    }
    std::deque<std::string> replies;
    std::vector<std::string> sent;
    bool sending = true;
};
}  // namespace

TEST(ServerProbe, GreetingProbeAndQuitWithoutALogin) {
    ScriptedLines lines;
    // No login reply is queued, so a probe that sent AUTHINFO here would read nothing and fail the
    // check on AskForTestGroup.
    lines.replies = {"200 news.example.com ready", "211 3 1 3 alt.test"};
    ServerProbe probe(lines);
    EXPECT_EQ(probe.ReadGreeting(), "200 news.example.com ready");
    EXPECT_EQ(probe.AskForTestGroup(), "211 3 1 3 alt.test");
    probe.Quit();
    // Reading the greeting sends nothing; the group command goes out in lower case, then QUIT.
    EXPECT_EQ(lines.sent, (std::vector<std::string>{"group alt.test", "QUIT"}));
}

TEST(ServerProbe, NoReplyOrNoSendIsNoAnswer) {
    ScriptedLines silent;
    EXPECT_EQ(ServerProbe(silent).ReadGreeting(), std::nullopt);
    EXPECT_EQ(ServerProbe(silent).AskForTestGroup(), std::nullopt);
    ScriptedLines closed;
    closed.sending = false;
    closed.replies = {"211 never read"};
    // When Send fails the probe reads nothing, as the still-queued reply shows.
    EXPECT_EQ(ServerProbe(closed).AskForTestGroup(), std::nullopt);
    EXPECT_EQ(closed.replies.size(), 1u);
}

TEST(ServerProbe, OnlyA48xCodeAsksForALogin) {
    // Only codes 480 to 489 ask for a login; 48 and 4800 show that the whole number counts, not
    // its first digits.
    for (int code : {480, 481, 489}) EXPECT_TRUE(ServerProbe::WantsLogin(code)) << code;
    for (int code : {211, 411, 479, 490, 48, 4800}) EXPECT_FALSE(ServerProbe::WantsLogin(code)) << code;
}
