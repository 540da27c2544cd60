#pragma once
// An in-process news server on a loopback port, plain or TLS, for network tests. Each accepted
// connection follows a script (taken in order from the queued scripts, else the default one):
// its greeting, login replies, fixed replies per command, slow replies, a break in the middle of
// a body, a silent peer, and the ways a broken or hostile server stalls or floods a client (a
// reply dripped a byte at a time, bodies and listings a line at a time, a body or group list that
// never ends, a listing that runs past the group or below the range asked for), and replies held
// back until the test releases them. It serves groups (GROUP, XOVER, LIST), articles (BODY,
// ARTICLE, by message id or by number in the selected group) and takes POSTs. Every command line
// received is recorded per connection.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/TestCertificates.h"

typedef struct ssl_ctx_st SSL_CTX;

struct FakeConnectionScript {
    // The first bytes sent; "\r\n" is added unless rawGreeting is set. None: a silent peer that
    // reads everything and never answers.
    std::optional<std::string> greeting = std::string("200 Morlavintex test server ready");
    bool rawGreeting = false;
    bool closeAfterGreeting = false;
    // Fixed reply lines by command verb (upper case, e.g. "GROUP", "AUTHINFO PASS"); they win over
    // the normal handling.
    std::map<std::string, std::string> replies;
    // Verbs whose fixed reply (above) is followed by the end of the connection: a drop.
    std::set<std::string> closeAfterReply;
    // Verbs that are read and never answered (the client waits for its time-out).
    std::set<std::string> unanswered;
    int64_t replyDelayMs = 0;         // wait before every reply (slow server)
    // A distant server: every reply starts no sooner than latencyMs after its command arrived
    // (commands sent ahead of their turn wait less), and the connection sends at most
    // rateBytesPerSecond (0: no limit).
    int64_t latencyMs = 0;
    int64_t rateBytesPerSecond = 0;
    int64_t breakBodyAfterBytes = -1;  // BODY/ARTICLE: close after this many bytes of the reply
    int64_t closeAfterArticles = -1;   // BODY/ARTICLE: close after answering this many in full
    int64_t breakOverviewAfterLines = -1;  // XOVER: close after sending this many overview lines

    // Stalls. dripIntervalMs: the greeting and every reply line go out one byte at a time, this
    // far apart. lineIntervalMs: article bodies, overview listings and group lists go out one
    // line at a time, this far apart (a connection that never breaks but hardly moves).
    int64_t dripIntervalMs = 0;
    int64_t lineIntervalMs = 0;
    // The greeting never ends: after its bytes, "x" for ever, never a line end.
    bool endlessGreeting = false;
    // Floods. endlessBody: after an article's body, lines of 128 characters follow for ever,
    // never the "." line. overviewBeyondLast: after the group's overview lines, this many more
    // numbered past the group's last article (-1: for ever). overviewBelowStart: before them,
    // this many lines numbered below the first article asked for. overviewRepeatsForEver: after
    // them, the numbers asked for again and again, each time with new ids, never the "." line.
    bool endlessBody = false;
    // LIST floods. listNeverEnds: after the groups' lines, made-up groups ("alt.endless.<n> 2 1
    // y") for ever, never the "." line. listLineNeverEnds: after the 215 line, one line that
    // never ends (no LF, ever). Both go a line (or 4 KB) at a time at lineIntervalMs.
    bool listNeverEnds = false;
    bool listLineNeverEnds = false;
    int64_t overviewBeyondLast = 0;
    int64_t overviewBelowStart = 0;
    bool overviewRepeatsForEver = false;
    std::string postedReply = "240 Article posted";  // the answer to a POSTed article
};

struct FakeArticle {
    std::string messageId;  // with angle brackets
    std::string group;
    int64_t number = 0;
    std::string subject = "test article";
    std::string from = "poster@example.com";
    std::string date = "Sun, 07 Dec 2025 14:03:22 +0000";
    std::string body;  // CR LF lines, dot-stuffed, without the terminating "."
    // The XOVER line as sent (CR LF is added); empty: built from the fields above. Lets a test
    // serve odd lines (notices, over-long lines, broken fields) at the article's place.
    std::string overview;
    // When set, the body instead: one text that many articles share (the benchmarks serve a
    // gigabyte of articles from a small pool of bodies), sent between this article's own
    // bodyStart and bodyEnd (CR LF lines, such as a yEnc header and trailer).
    std::shared_ptr<const std::string> sharedBody;
    std::string bodyStart;
    std::string bodyEnd;
};

class FakeNntpServer {
public:
    struct Options {
        std::string address = "127.0.0.1";  // any loopback address (127.0.0.0/8)
        // 0: a free port. Another server's port on another address lets two servers stand for
        // two host names that a client reaches on one port.
        uint16_t port = 0;
        bool tls = false;
        CertificatePair certificate;  // for TLS
        std::string user;             // non-empty: AUTHINFO USER/PASS must match before use
        std::string password;
    };

    FakeNntpServer();
    explicit FakeNntpServer(Options options);
    ~FakeNntpServer();
    FakeNntpServer(const FakeNntpServer&) = delete;
    FakeNntpServer& operator=(const FakeNntpServer&) = delete;

    uint16_t port() const { return listenPort; }

    // Scripts for the next connections, in order; later ones follow the default.
    void QueueScript(FakeConnectionScript script);
    void SetDefaultScript(FakeConnectionScript script);

    void AddGroup(const std::string& name);
    void AddArticle(FakeArticle article);
    // A group of `count` articles numbered from `first` whose XOVER lines are made on demand
    // (for large groups: nothing is kept per article). `makeLine` writes the line of one
    // article number into `line`, without CR LF; it is called on session threads.
    using OverviewMaker = std::function<void(int64_t number, std::string& line)>;
    void SetOverviewSource(const std::string& group, int64_t first, int64_t count, OverviewMaker makeLine);

    // Holds back the reply to every command line that begins with `command` ("BODY <a.3@x>",
    // "XOVER") until ReleaseReplies(command) or Stop, so that a test can keep a client at a step
    // of its choice; the command is recorded when it arrives, and the connection answers nothing
    // after it meanwhile.
    void HoldReplies(const std::string& command);
    void ReleaseReplies(const std::string& command);
    // Waits until a command line that begins with `command` has been received, at most 30 s.
    // True when one has.
    bool WaitForCommand(const std::string& command) const;

    // Every command line received, per connection in accept order (CR LF removed).
    std::vector<std::vector<std::string>> Commands() const;
    int Connections() const;
    std::vector<std::string> PostedArticles() const;
    // Waits until every connection so far has ended (the client closed it or sent QUIT), at
    // most 10 s. True when they all have.
    bool WaitForSessionsToEnd() const;

    // Stops accepting, cuts every connection and joins the threads (the destructor does it too).
    void Stop();

private:
    friend class FakeNntpSession;
    struct Article {
        FakeArticle article;
        std::string head;  // header lines, CR LF each
        std::shared_ptr<const std::string> body;  // served as it is, never copied
        std::string bodyStart, bodyEnd;  // sent around it
        size_t BodySize() const { return bodyStart.size() + body->size() + bodyEnd.size(); }
    };
    struct GroupData {
        std::map<int64_t, std::shared_ptr<const Article>> byNumber;
        // A generated group: articles first .. first + count - 1.
        OverviewMaker makeLine;
        int64_t first = 1;
        int64_t count = 0;
    };

    void AcceptLoop();
    void Serve(int socket, size_t connection, FakeConnectionScript script);
    void Record(size_t connection, std::string line);
    // Waits while the reply to the command line is held back. False when the server stops.
    bool WaitWhileHeld(const std::string& line);

    Options options;
    SSL_CTX* tlsContext = nullptr;
    int listener = -1;
    uint16_t listenPort = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;

    mutable std::mutex lock;
    std::deque<FakeConnectionScript> scripts;
    FakeConnectionScript defaultScript;
    std::map<std::string, GroupData> groups;
    std::map<std::string, std::shared_ptr<const Article>> byMessageId;
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> posted;
    std::vector<int> openSockets;
    mutable std::condition_variable sessionEnded;
    std::set<std::string> heldReplies;
    std::condition_variable repliesReleased;
    mutable std::condition_variable commandReceived;
    std::vector<std::thread> sessions;
};
