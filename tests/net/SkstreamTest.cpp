/*
 * Exercises skstream against FakeNntpServer on the loopback address: reply lines with their CR
 * kept, the per-line buffer limit, multi-line blocks read up to the dot line under a byte cap with
 * an observer that can cancel, and peers that close, go silent, drip bytes or flood. Each test
 * queues a script for the next connection to the fake server, or uses the default greeting.
 * SocketTimeout and SocketsGracefully are process-wide; the fixture's SocketSettings copies them
 * when built and puts them back when destroyed, so a test may change them freely.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/ReplyCode.h"
#include "net/skstream.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/SampleEncoders.h"
#include "support/YencArticles.h"

namespace {
// Restores the process-wide socket settings a test changes.
class SocketSettings {
public:
    // Runs after the fake server is gone, since members are destroyed in reverse order of
    // declaration.
    ~SocketSettings() {
        SocketTimeout = timeout;
        SocketsGracefully = graceful;
    }

private:
    // The member initializers copy the globals when the fixture is built, before the test body
    // changes them.
    int64_t timeout = SocketTimeout;
    int graceful = SocketsGracefully;
};

// rawGreeting with bytes that carry their own line ends lets one greeting hold several lines,
// partial lines or a line over the limit; close makes the server hang up after sending.
FakeConnectionScript Greeting(std::string bytes, bool close = false) {
    FakeConnectionScript script;
    script.greeting = std::move(bytes);
    script.rawGreeting = true;
    script.closeAfterGreeting = close;
    return script;
}

class Skstream : public testing::Test {
protected:
    // Puts an article with this body into the server and asks for its body.
    void RequestBody(skstream& stream, const std::string& messageId, std::string body) {
        FakeArticle article;
        article.messageId = messageId;
        article.group = "alt.test";
        article.number = 1;
        article.body = std::move(body);
        server.AddArticle(article);
        // The greeting is read and dropped, so the stream stands at the BODY reply and, after the
        // check, at the first body byte.
        Open(stream);
        stream.GetLine(1000);
        ASSERT_TRUE(stream.SendCommand("BODY", messageId));
        EXPECT_EQ(stream.GetLine(1000), "222 1 " + messageId + "\r");
    }
    void Open(skstream& stream) {
        stream.open("127.0.0.1", server.port(), false);
        ASSERT_TRUE(stream.is_open()) << stream.lastError;
    }
    SocketSettings settings;
    FakeNntpServer server;
};

TEST_F(Skstream, ReplyLinesKeepTheirCarriageReturn) {
    skstream stream;
    Open(stream);
    char line[1000];
    stream.getline(line, sizeof line);
    // No script is queued, so this is the fake server's default greeting.
    EXPECT_EQ(std::string(line), "200 Morlavintex test server ready\r");
    ASSERT_TRUE(stream.SendCommand("GROUP", "alt.none"));
    EXPECT_EQ(stream.GetLine(1000), "411 No such group alt.none\r");
}

TEST_F(Skstream, LineAtTheBufferLimit) {
    // 998 characters and the CR make 999: they fit a 1000-byte buffer; one more does not.
    const std::string fits(998, 'a');
    const std::string tooLong(999, 'b');
    server.QueueScript(Greeting(fits + "\r\n" + "200 next\r\n"));
    server.QueueScript(Greeting(tooLong + "\r\n" + "200 next\r\n"));
    {
        skstream stream;
        Open(stream);
        EXPECT_EQ(stream.GetLine(1000), fits + "\r");
        EXPECT_EQ(stream.GetLine(1000), "200 next\r");
    }
    {
        skstream stream;
        Open(stream);
        std::string_view line;
        // The read fails, yet the view still shows the 999 bytes taken before the limit was hit.
        EXPECT_FALSE(stream.ReadLine(line, 1000));
        EXPECT_EQ(line.size(), 999u);
        EXPECT_TRUE(stream.fail());
        // A failed stream reads and sends nothing more.
        EXPECT_EQ(stream.GetLine(1000), "");
        EXPECT_FALSE(stream.SendCommand("QUIT"));
    }
    // The same limit through the standard getline.
    server.QueueScript(Greeting(tooLong + "\r\n"));
    skstream stream;
    Open(stream);
    char line[1000];
    stream.getline(line, sizeof line);
    EXPECT_TRUE(stream.fail());
}

TEST_F(Skstream, SecondLineOfOneReceiveIsDroppedByTheNextCommand) {
    // Both lines come in one receive; after the first is read, the command drops the buffered "200
    // second", so the next line read is the GROUP reply.
    server.QueueScript(Greeting("200 first\r\n200 second\r\n"));
    skstream stream;
    Open(stream);
    EXPECT_EQ(stream.GetLine(1000), "200 first\r");
    ASSERT_TRUE(stream.SendCommand("GROUP", "alt.none"));
    EXPECT_EQ(stream.GetLine(1000), "411 No such group alt.none\r");
}

TEST_F(Skstream, ByteFFIsDataNotTheEnd) {
    // The get after '2' and ignore(3), which skips "00 ", must return 255 and 254, not the
    // end-of-stream value; ignore(2) then skips "\r\n".
    server.QueueScript(Greeting("200 \xff\xfe\r\n200 after\r\n"));
    skstream stream;
    Open(stream);
    EXPECT_EQ(stream.get(), '2');
    stream.ignore(3);
    EXPECT_EQ(stream.get(), 0xFF);
    EXPECT_EQ(stream.get(), 0xFE);
    stream.ignore(2);
    EXPECT_EQ(stream.GetLine(1000), "200 after\r");
}

TEST_F(Skstream, PeerThatClosesEndsTheStream) {
    // The server sends one full line and 15 bytes with no LF, then closes.
    server.QueueScript(Greeting("200 bye\r\n201 half a line", true));
    skstream stream;
    Open(stream);
    EXPECT_EQ(stream.GetLine(1000), "200 bye\r");
    std::string_view line;
    // The trailing bytes still count as a line, and end of file is set at the same time.
    EXPECT_TRUE(stream.ReadLine(line, 1000));  // the last bytes, without their LF
    EXPECT_EQ(line, "201 half a line");
    EXPECT_TRUE(stream.eof());
    EXPECT_FALSE(stream.ReadLine(line, 1000));
    EXPECT_TRUE(stream.fail());
    LineBlock block;
    // A block read on a stream that has already failed reports Broken.
    EXPECT_EQ(stream.ReadBlock(block, 1000), sockbuf::BlockResult::Broken);
}

TEST_F(Skstream, SilentPeerEndsAtTheTimeOut) {
    // With no greeting sent and a timeout of 1, only the timeout can end the read.
    SocketTimeout = 1;
    FakeConnectionScript silent;
    silent.greeting.reset();
    server.QueueScript(silent);
    skstream stream;
    Open(stream);
    std::string_view line;
    EXPECT_FALSE(stream.ReadLine(line, 1000));
    EXPECT_TRUE(stream.fail());
}

TEST_F(Skstream, BlockReadsBodyUpToTheDotLine) {
    // ".\n" is data, because an end line needs the CR; the doubled dot stays as sent, as
    // block.data equals the body.
    const std::string body = "first\r\n..dot-stuffed\r\n.\n\r\nlast\r\n";  // "." without CR is data
    skstream stream;
    RequestBody(stream, "<a1@test>", body);
    LineBlock block;
    ASSERT_EQ(stream.ReadBlock(block, 1 << 20), sockbuf::BlockResult::Complete);
    EXPECT_EQ(block.data, body);
    ASSERT_EQ(block.LineCount(), 5u);
    EXPECT_EQ(block.Line(0), "first\r");
    EXPECT_EQ(block.Line(1), "..dot-stuffed\r");
    EXPECT_EQ(block.Line(2), ".");
    EXPECT_EQ(block.Line(3), "\r");
    EXPECT_EQ(block.Line(4), "last\r");
    // The connection goes on after the body.
    ASSERT_TRUE(stream.SendCommand("BODY", "<missing@test>"));
    EXPECT_EQ(stream.GetLine(1000), "430 No such article\r");
}

TEST_F(Skstream, BlockObserverHearsEveryByteAndCanCancel) {
    std::string body;
    // 5000 lines of 128 bytes make 640000 bytes, well below the 1 << 22 cap of 4194304.
    for (int i = 0; i < 5000; ++i) body += std::string(126, 'y') + "\r\n";
    {
        skstream stream;
        RequestBody(stream, "<seen@test>", body);
        LineBlock block;
        size_t heard = 0;
        ASSERT_EQ(stream.ReadBlock(block, 1 << 22,
                                   [&](size_t bytes) {
                                       heard += bytes;
                                       return true;
                                   }),
                  sockbuf::BlockResult::Complete);
        EXPECT_EQ(heard, body.size() + 3);  // the body and its ".\r\n"
        EXPECT_EQ(block.data, body);
    }
    skstream stream;
    RequestBody(stream, "<seen@test>", body);
    LineBlock block;
    int calls = 0;
    // The observer returns true on the first call and false on the second, so the read stops there
    // and fails the stream.
    EXPECT_EQ(stream.ReadBlock(block, 1 << 22, [&](size_t) { return ++calls < 2; }), sockbuf::BlockResult::Cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(stream.fail());
}

TEST_F(Skstream, BlockOverTheCapFailsTheStream) {
    // Too many bytes, or so many empty lines that their offsets would outgrow the cap.
    std::string longLines, emptyLines;
    // 6000 lines of 102 bytes make 612000 bytes, over the 500000 cap; 200000 empty lines make only
    // 400000 bytes, so their count alone must trip the cap.
    for (int i = 0; i < 6000; ++i) longLines += std::string(100, 'x') + "\r\n";
    for (int i = 0; i < 200000; ++i) emptyLines += "\r\n";
    for (const std::string& body : {longLines, emptyLines}) {
        skstream stream;
        RequestBody(stream, "<big@test>", body);
        LineBlock block;
        EXPECT_EQ(stream.ReadBlock(block, 500000), sockbuf::BlockResult::TooLarge) << body.size();
        EXPECT_TRUE(stream.fail());
    }
}

TEST_F(Skstream, BreakInTheMiddleOfABody) {
    FakeConnectionScript cut;
    // The reply "222 1 <cut@test>\r\n" is 18 bytes, so 12 body bytes arrive: "line one\r\n" and
    // "li".
    cut.breakBodyAfterBytes = 30;  // the reply line and part of the first body line
    server.QueueScript(cut);
    skstream stream;
    RequestBody(stream, "<cut@test>", "line one\r\nline two\r\n");
    LineBlock block;
    EXPECT_EQ(stream.ReadBlock(block, 1 << 20), sockbuf::BlockResult::Broken);
    EXPECT_TRUE(stream.fail());
}

TEST_F(Skstream, LongOutputArrivesWholeAndInOrder) {
    std::string article = "Newsgroups: alt.test\r\nSubject: long\r\n\r\n";
    for (int i = 0; i < 3000; ++i) article += "line " + std::to_string(i) + std::string(40, '-') + "\r\n";
    skstream stream;
    Open(stream);
    stream.GetLine(1000);
    ASSERT_TRUE(stream.SendCommand("POST"));
    EXPECT_EQ(stream.GetLine(1000), "340 Send article to be posted\r");
    // endl adds the "\n" that completes the ".\r\n" end line and flushes; the server stores the
    // article without that line.
    stream << article << ".\r" << std::endl;
    EXPECT_EQ(stream.GetLine(1000), "240 Article posted\r");
    ASSERT_EQ(server.PostedArticles().size(), 1u);
    EXPECT_EQ(server.PostedArticles()[0], article);
}

TEST_F(Skstream, CommandWithALineBreakSendsNothing) {
    skstream stream;
    Open(stream);
    stream.GetLine(1000);
    // Both the argument and the command itself are checked, and a refused command leaves the
    // stream good.
    EXPECT_FALSE(stream.SendCommand("GROUP", "alt.test\r\nPOST"));
    EXPECT_FALSE(stream.SendCommand("GROUP\r\nPOST"));
    EXPECT_TRUE(stream.good());
    stream.close();
    ASSERT_TRUE(server.WaitForSessionsToEnd());
    // Only QUIT from close reached the server, so neither refused line was sent in part.
    EXPECT_EQ(server.Commands()[0], std::vector<std::string>{"QUIT"});
}

TEST_F(Skstream, ClosingSendsQuitOnlyWhenGraceful) {
    {
        // Default settings: destroying an opened stream sends QUIT.
        skstream stream;
        Open(stream);
        stream.GetLine(1000);
    }
    SocketsGracefully = 0;
    {
        skstream stream;
        Open(stream);
        stream.GetLine(1000);
    }
    {
        // A stream that was never opened starts no session, so the server counts two sessions, not
        // three.
        skstream neverOpened;
    }
    // Waits for both sessions to end, so both logs are complete before they are read.
    ASSERT_TRUE(server.WaitForSessionsToEnd());
    const auto commands = server.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], std::vector<std::string>{"QUIT"});
    EXPECT_TRUE(commands[1].empty());
}

TEST_F(Skstream, ConnectionFailuresNameTheirCause) {
    skstream stream;
    // The .invalid domain is reserved and never resolves, which gives the resolve error without
    // any network.
    stream.open("nonexistent.invalid", 119, false);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(stream.lastError, "cannot resolve remote host!");

    // A port nobody listens on: bound once, then closed.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 makes the kernel pick a free port, and getsockname reads it back; the socket never
    // listens and is closed, so connecting is refused.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    stream.open("127.0.0.1", ntohs(address.sin_port), false);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(stream.lastError, "Cannot connect to host!");

    // The same stream can still be opened afterwards.
    Open(stream);
    // A later successful open clears the error left by the failed one.
    EXPECT_TRUE(stream.lastError.empty());
    EXPECT_EQ(stream.GetLine(1000), "200 Morlavintex test server ready\r");
}
// Stalls: servers that never go silent for SocketTimeout, yet hardly move. Each read must end by
// itself (a hang is the failure) with the stream failed, as for a time-out; real slow servers,
// far above the floor (see TransferWatch), still work. One case per test, so that they run side
// by side.
struct StallCase {
    const char* what;
    // set changes the script for this case, read picks the exchange that must stall or finish, and
    // completes is the expected outcome.
    void (*set)(FakeConnectionScript&);
    enum Read { Greeting, Body, Listing } read;
    bool completes;
};

// Prints only the case name, so gtest shows a readable name in place of the struct's bytes.
void PrintTo(const StallCase& c, std::ostream* out) { *out << c.what; }

class Stalls : public Skstream, public testing::WithParamInterface<StallCase> {};

std::string SlowBody() {
    std::string body;
    // 60 lines of 128 bytes make 7680 bytes.
    for (int i = 0; i < 60; ++i) body += std::string(126, 'b') + "\r\n";
    return body;
}

TEST_P(Stalls, EndTheReadButRealSlowServersDoNot) {
    const StallCase& c = GetParam();
    SocketTimeout = 1;
    FakeArticle article;
    article.messageId = "<slow@test>";
    article.group = "alt.slow";
    article.number = 1;
    article.body = SlowBody();
    server.AddArticle(article);
    FakeConnectionScript script;
    c.set(script);
    server.QueueScript(script);
    skstream stream;
    Open(stream);
    std::string_view line;
    const bool greeted = stream.ReadLine(line, 1000);
    // Greeting cases end after the first line; the others need a greeting before they send a
    // command.
    if (c.read == StallCase::Greeting) {
        EXPECT_EQ(greeted, c.completes);
        EXPECT_EQ(stream.fail(), !c.completes);
        if (c.completes) {
            EXPECT_EQ(line, "200 ok\r");
        }
        return;
    }
    ASSERT_TRUE(greeted);
    if (c.read == StallCase::Body) {
        ASSERT_TRUE(stream.SendCommand("BODY", "<slow@test>"));
        EXPECT_EQ(stream.GetLine(1000), "222 1 <slow@test>\r");
        LineBlock block;
        EXPECT_EQ(stream.ReadBlock(block, 1 << 20),
                  c.completes ? sockbuf::BlockResult::Complete : sockbuf::BlockResult::Broken);
        if (c.completes) {
            EXPECT_EQ(block.data, SlowBody());
        }
    } else {
        ASSERT_TRUE(stream.SendCommand("GROUP", "alt.slow"));
        EXPECT_EQ(ReplyCode(stream.GetLine(1000)), 211);
        ASSERT_TRUE(stream.SendCommand("XOVER", "1-"));
        EXPECT_EQ(ReplyCode(stream.GetLine(1000)), 224);
        // Line by line, as the scan reads.
        while (stream.ReadLine(line, 8192) && !(line.size() == 2 && line[0] == '.')) {
        }
    }
    EXPECT_EQ(stream.fail(), !c.completes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Stalls,
    testing::Values(
        StallCase{"GreetingDrippedForEver",  // a byte every 100 ms, no line end ever
                  [](FakeConnectionScript& s) {
                      s.greeting = "200 dripping";
                      s.rawGreeting = true;
                      // With no line end ever sent, the read can end only by the stall check.
                      s.endlessGreeting = true;
                      s.dripIntervalMs = 100;
                  },
                  StallCase::Greeting, false},
        StallCase{"GreetingDrippedButDoneInTime",  // a byte every 30 ms: well inside the time-out
                  [](FakeConnectionScript& s) {
                      // Not raw, so the fake server adds the line end itself, as the expected "200
                      // ok\r" shows.
                      s.greeting = "200 ok";
                      s.dripIntervalMs = 30;
                  },
                  StallCase::Greeting, true},
        StallCase{"BodyOfALineEvery700msForEver",
                  [](FakeConnectionScript& s) {
                      // One 128-byte line every 700 ms is about 183 bytes a second, and the body
                      // never ends.
                      s.lineIntervalMs = 700;
                      s.endlessBody = true;
                  },
                  StallCase::Body, false},
        StallCase{"BodyAt2KBPerSecond",  // slow, but a server's
                  [](FakeConnectionScript& s) { s.lineIntervalMs = 60; }, StallCase::Body, true},
        StallCase{"ListingOfALineEvery700msForEver",
                  [](FakeConnectionScript& s) {
                      s.lineIntervalMs = 700;
                      s.overviewBeyondLast = -1;
                  },
                  StallCase::Listing, false}),
    [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.what); });
// Floods and damaged posts as the fake server serves them to the stream: a body that never ends
// stops at the cap; a listing runs below the range asked for and past the group's last article;
// a yEnc post lacks its middle part and spoils the trailer of another.
TEST_F(Skstream, FloodsAndDamagedPostsArriveAsScripted) {
    FakeConnectionScript flood;
    flood.endlessBody = true;
    flood.overviewBelowStart = 3;
    flood.overviewBeyondLast = 5;
    server.QueueScript(flood);
    // 3000 bytes in parts of 1000 give three parts starting at article 10; part 2 (article 11) is
    // left out, and part 3 gets a wrong CRC.
    for (auto& article : YencPostArticles("alt.post", "p.bin", RandomBytes(3000, 2), 1000, 10,
                                          {{2, {.missing = true}}, {3, {.wrongCrc = true}}}))
        server.AddArticle(std::move(article));
    skstream stream;
    Open(stream);
    stream.GetLine(1000);

    ASSERT_TRUE(stream.SendCommand("GROUP", "alt.post"));
    // Two articles are present, 10 and 12, and 12 is the group's last.
    EXPECT_EQ(stream.GetLine(1000), "211 2 10 12 alt.post\r");
    ASSERT_TRUE(stream.SendCommand("XOVER", "10-"));
    EXPECT_EQ(ReplyCode(stream.GetLine(1000)), 224);
    LineBlock listing;
    ASSERT_EQ(stream.ReadBlock(listing, 1 << 20), sockbuf::BlockResult::Complete);
    std::vector<int64_t> numbers;
    for (size_t i = 0; i < listing.LineCount(); ++i) numbers.push_back(std::stoll(std::string(listing.Line(i))));
    // Three numbers below 10 (7 to 9), then 10 and 12 with 11 missing, then five past the last (13
    // to 17).
    EXPECT_EQ(numbers, (std::vector<int64_t>{7, 8, 9, 10, 12, 13, 14, 15, 16, 17}));

    ASSERT_TRUE(stream.SendCommand("BODY", YencPartId("p.bin", 2)));
    EXPECT_EQ(stream.GetLine(1000), "430 No such article\r");
    ASSERT_TRUE(stream.SendCommand("BODY", YencPartId("p.bin", 3)));
    EXPECT_EQ(ReplyCode(stream.GetLine(1000)), 222);
    LineBlock body;
    // The endless body of part 3 runs into the 65536-byte cap, yet its first bytes, trailer
    // included, are already in the block.
    EXPECT_EQ(stream.ReadBlock(body, 1 << 16), sockbuf::BlockResult::TooLarge);
    EXPECT_NE(body.data.find("=yend size=1000 part=3 pcrc32="), std::string::npos);
    // The trailer's pcrc32 must not equal the CRC of the last 1000 bytes, which is what wrongCrc
    // does.
    EXPECT_EQ(body.data.find("pcrc32=" + YencCrc(RandomBytes(3000, 2).substr(2000))), std::string::npos);
}
}  // namespace
