/*
 * Plays one connection of the fake news server according to its script, on a session thread. Run
 * does the TLS handshake, sends the greeting, then loops: ReadLine takes one line from the input
 * buffer, the server records it, a held reply is waited out, latency is applied and HandleCommand
 * answers. All output passes through Send, which goes through SendPaced for latency or rate limits
 * and otherwise writes at once with SendNow. Drip sends status lines a byte at a time and
 * SendLines sends bodies and listings a line at a time when the script asks. A false return from
 * any step ends the connection.
 */
#include "support/FakeNntpSession.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <climits>
#include <thread>

namespace {
std::string Upper(std::string text) {
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The verb of a command line: "AUTHINFO USER" counts as one verb, like "GROUP".
std::string VerbOf(const std::string& line, std::string& argument) {
    std::string upper = Upper(line);
    size_t blank = upper.find(' ');
    // For AUTHINFO the verb runs to the second blank: "authinfo user bob" gives the verb "AUTHINFO
    // USER" and the argument "bob".
    if (upper.rfind("AUTHINFO ", 0) == 0) blank = upper.find(' ', blank + 1);
    // The argument is cut from the original line, so its case is kept. A line with no blank, such
    // as "QUIT", gives the whole line as the verb and an empty argument.
    argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    return upper.substr(0, blank);
}
}  // namespace

FakeNntpSession::FakeNntpSession(FakeNntpServer& owner, int fd, size_t index, FakeConnectionScript plan)
    : server(owner), socket(fd), connection(index), script(std::move(plan)) {}

FakeNntpSession::~FakeNntpSession() {
    if (tls) SSL_free(tls);
}

bool FakeNntpSession::Handshake() {
    if (!server.tlsContext) return true;
    tls = SSL_new(server.tlsContext);
    SSL_set_fd(tls, socket);
    return SSL_accept(tls) == 1;
}

bool FakeNntpSession::Send(std::string_view bytes, bool more) {
    if (script.latencyMs > 0 || script.rateBytesPerSecond > 0) return SendPaced(bytes, more);
    return SendNow(bytes, more);
}

bool FakeNntpSession::SendPaced(std::string_view bytes, bool more) {
    // Slices of about 10 ms at the rate (64 KB without one), so that commands sent meanwhile
    // are seen when they come.
    const size_t slice =
        script.rateBytesPerSecond > 0 ? std::max<size_t>(1024, static_cast<size_t>(script.rateBytesPerSecond / 100)) : 65536;
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, slice);
        if (script.rateBytesPerSecond > 0) {
            const Clock::time_point now = Clock::now();
            if (lineFree > now) std::this_thread::sleep_until(lineFree);
            // lineFree is when the simulated line is next free. Taking the later of it and now
            // keeps idle time from being saved up for a burst.
            lineFree = std::max(lineFree, now) + std::chrono::nanoseconds(static_cast<int64_t>(
                                                     piece.size() * 1000000000.0 / script.rateBytesPerSecond));
        }
        // MSG_MORE stays set on every slice but the last. After each slice, waiting input is read
        // so that commands pipelined during a long reply get their real arrival time.
        if (!SendNow(piece, more || piece.size() < bytes.size()) || !TakeWaitingInput()) return false;
        bytes.remove_prefix(piece.size());
    }
    return true;
}

bool FakeNntpSession::SendNow(std::string_view bytes, bool more) {
    size_t done = 0;
    while (done < bytes.size()) {
        // SSL_write takes an int length, so each write is capped at INT_MAX, and the loop resends
        // what a partial write left over.
        const size_t chunk = std::min<size_t>(bytes.size() - done, INT_MAX);
        const long sent = tls ? SSL_write(tls, bytes.data() + done, static_cast<int>(chunk))
                              : ::send(socket, bytes.data() + done, chunk, MSG_NOSIGNAL | (more ? MSG_MORE : 0));
        if (sent <= 0) return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

bool FakeNntpSession::Pause(int64_t milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The sleep goes in steps of at most 20 ms so that Stop is noticed. A zero or negative time
    // returns true at once unless the server is stopping.
    while (!server.stopping) {
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(20)));
    }
    return false;
}

bool FakeNntpSession::Drip(std::string_view bytes, bool more) {
    if (script.dripIntervalMs <= 0) return Send(bytes, more);
    // The pause comes between bytes, never before the first, so "205 Bye\r\n" at 100 ms goes out
    // over 8 pauses, about 800 ms.
    for (size_t i = 0; i < bytes.size(); ++i)
        if ((i > 0 && !Pause(script.dripIntervalMs)) || !Send(bytes.substr(i, 1))) return false;
    return true;
}

bool FakeNntpSession::SendLines(std::string_view text, bool more) {
    if (script.lineIntervalMs <= 0) return Send(text, more);
    while (!text.empty()) {
        // A line ends after its LF, or at the end of the text when no LF is left: "ab\ncd" goes
        // out as "ab\n" and then "cd", with a pause after each.
        const size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
        if (!Send(text.substr(0, end)) || !Pause(script.lineIntervalMs)) return false;
        text.remove_prefix(end);
    }
    return true;
}

bool FakeNntpSession::Reply(const std::string& line) {
    if (script.replyDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.replyDelayMs));
    return Drip(line + "\r\n");
}

bool FakeNntpSession::ReadLine(std::string& line) {
    for (;;) {
        const size_t lf = input.find('\n');
        if (lf != std::string::npos) {
            line = input.substr(0, lf);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            while (!arrivals.empty() && arrivals.front().first <= lf) arrivals.pop_front();
            lineArrived = arrivals.empty() ? Clock::now() : arrivals.front().second;
            input.erase(0, lf + 1);
            // Offsets move back by the bytes erased. For chunks "GROUP a\r\nBO" (end 11) and "DY
            // 1\r\n" (end 17), the first line takes the first chunk's time and leaves offsets 2
            // and 8, so "BODY 1" takes the second chunk's time.
            for (auto& arrival : arrivals) arrival.first -= lf + 1;
            return true;
        }
        char chunk[16384];
        const long received = tls ? SSL_read(tls, chunk, sizeof chunk) : ::recv(socket, chunk, sizeof chunk, 0);
        if (received <= 0) return false;
        Received(chunk, static_cast<size_t>(received));
    }
}

void FakeNntpSession::Received(const char* bytes, size_t count) {
    input.append(bytes, count);
    arrivals.emplace_back(input.size(), Clock::now());
}

bool FakeNntpSession::TakeWaitingInput() {
    if (tls) return true;  // distance is for plain connections
    char chunk[16384];
    for (;;) {
        const long received = ::recv(socket, chunk, sizeof chunk, MSG_DONTWAIT);
        if (received > 0) {
            Received(chunk, static_cast<size_t>(received));
            continue;
        }
        // The client's end is seen when its turn comes in ReadLine.
        return received == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void FakeNntpSession::Run() {
    if (!Handshake()) return;
    std::string line;
    if (!script.greeting) {  // a silent peer: reads until the client goes
        while (ReadLine(line)) server.Record(connection, line);
        return;
    }
    if (!Drip(script.rawGreeting ? *script.greeting : *script.greeting + "\r\n")) return;
    // Eight bytes at a time are sent until Stop or a failed send, never with a line end.
    while (script.endlessGreeting && !server.stopping)
        if (!Drip("xxxxxxxx")) return;
    if (script.closeAfterGreeting) return;
    while (ReadLine(line)) {
        // The line is recorded before the hold check, so WaitForCommand sees a command whose reply
        // is held.
        server.Record(connection, line);
        if (!server.WaitWhileHeld(line)) return;
        // lineArrived is when the line became complete, so a command that waited in the buffer
        // behind earlier replies sleeps less, or not at all.
        if (script.latencyMs > 0) std::this_thread::sleep_until(lineArrived + std::chrono::milliseconds(script.latencyMs));
        if (!HandleCommand(line)) return;
    }
}

bool FakeNntpSession::HandleCommand(const std::string& line) {
    std::string argument;
    const std::string verb = VerbOf(line, argument);
    // Unanswered verbs are checked first and fixed replies second, both before QUIT and the login
    // checks, so a script can override any of them.
    if (script.unanswered.count(verb)) return true;
    if (const auto fixed = script.replies.find(verb); fixed != script.replies.end())
        return Reply(fixed->second) && !script.closeAfterReply.count(verb);

    const auto& options = server.options;
    if (verb == "QUIT") {
        Reply("205 Bye");
        return false;
    }
    if (verb == "AUTHINFO USER") {
        offeredUser = argument;
        return Reply("381 Password required");
    }
    if (verb == "AUTHINFO PASS") {
        // With no user configured every PASS fails with 481, yet the gate below then lets every
        // command through.
        loggedIn = !options.user.empty() && offeredUser == options.user && argument == options.password;
        return Reply(loggedIn ? "281 Authentication accepted" : "481 Authentication failed");
    }
    // With a user configured, every command other than QUIT and AUTHINFO is refused until a PASS
    // succeeds.
    if (!options.user.empty() && !loggedIn) return Reply("480 Authentication required");
    if (verb == "GROUP") {
        std::lock_guard guard(server.lock);
        const auto found = server.groups.find(argument);
        if (found == server.groups.end()) return Reply("411 No such group " + argument);
        // The group is selected only when found, so a failed GROUP keeps the earlier selection.
        group = argument;
        const auto& data = found->second;
        int64_t count = static_cast<int64_t>(data.byNumber.size());
        int64_t first = data.byNumber.empty() ? 1 : data.byNumber.begin()->first;
        int64_t last = data.byNumber.empty() ? 0 : data.byNumber.rbegin()->first;
        // A generated group reports its range instead of its stored articles: first 1001 with
        // count 500 gives "211 500 1001 1500 name". An empty stored group gives "211 0 1 0 name".
        if (data.makeLine) {
            count = data.count;
            first = data.first;
            last = data.first + data.count - 1;
        }
        return Reply("211 " + std::to_string(count) + " " + std::to_string(first) + " " + std::to_string(last) + " " +
                     argument);
    }
    if (verb == "BODY") return SendArticle(argument, false);
    if (verb == "ARTICLE") return SendArticle(argument, true);
    if (verb == "XOVER") return SendOverviews(argument);
    if (verb == "LIST") return SendList();
    if (verb == "POST") return TakePost();
    return Reply("500 What?");
}

bool FakeNntpSession::SendArticle(const std::string& argument, bool withHead) {
    std::shared_ptr<const FakeNntpServer::Article> found;
    {
        std::lock_guard guard(server.lock);
        // An argument starting with '<' is a message id. Any other argument is a number in the
        // selected group, and atoll turns non-digits into 0.
        if (!argument.empty() && argument[0] == '<') {
            if (auto it = server.byMessageId.find(argument); it != server.byMessageId.end()) found = it->second;
        } else if (auto g = server.groups.find(group); g != server.groups.end()) {
            if (auto it = g->second.byNumber.find(std::atoll(argument.c_str())); it != g->second.byNumber.end())
                found = it->second;
        }
    }
    // With no group selected, the lookup fails and the answer is 423.
    if (!found) return Reply(argument.empty() || argument[0] == '<' ? "430 No such article" : "423 No such article number");
    const auto& article = found->article;
    const std::string start = withHead ? "220 " + std::to_string(article.number) + " " + article.messageId + "\r\n" +
                                             found->head + "\r\n"
                                       : "222 " + std::to_string(article.number) + " " + article.messageId + "\r\n";
    if (script.replyDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.replyDelayMs));
    // The reply in pieces, so that the body is sent straight from where it is kept: the status
    // line, the body, and the end line (or, for an endless body, lines for ever instead).
    const std::string_view pieces[] = {start, found->bodyStart, *found->body, found->bodyEnd, ".\r\n"};
    // The break budget starts at the status line's first byte and is spent across pieces. With 100
    // allowed and a 40-byte status line, the body stops after 60 bytes; an empty bodyStart uses
    // none of the budget and passes.
    int64_t allowed = script.breakBodyAfterBytes >= 0 ? script.breakBodyAfterBytes : INT64_MAX;
    for (size_t i = 0; i < std::size(pieces); ++i) {
        const bool last = i + 1 == std::size(pieces);
        if (last && script.endlessBody) {
            // Many lines a send, unless they go out a line at a time anyway.
            std::string lines;
            // 512 lines of 130 bytes make 66,560 bytes per send; when lines are paced, one line is
            // enough.
            for (int i = 0; i < (script.lineIntervalMs > 0 ? 1 : 512); ++i) lines += std::string(128, 'x') + "\r\n";
            while (SendLines(lines) && !server.stopping) {
            }
            return false;
        }
        const std::string_view piece = pieces[i].substr(0, static_cast<size_t>(std::min<int64_t>(allowed, pieces[i].size())));
        if (!(i == 0 ? Drip(piece, true) : SendLines(piece, !last))) return false;
        allowed -= static_cast<int64_t>(piece.size());
        if (piece.size() < pieces[i].size()) return false;  // the break: the connection ends here
    }
    // Some servers end a connection after a fixed number of articles, whatever was asked since.
    return ++articlesSent != script.closeAfterArticles;
}

// Sends the overview lines of the range in chunks, so that a large group is never held whole.
bool FakeNntpSession::SendOverviews(const std::string& range) {
    constexpr size_t kChunk = 256 * 1024;
    // "100-200" gives 100 to 200, "100-" gives 100 to INT64_MAX, and "100" alone gives 100 to 100.
    const int64_t from = std::atoll(range.c_str());
    const size_t dash = range.find('-');
    const int64_t to = dash == std::string::npos ? from
                       : dash + 1 < range.size() ? std::atoll(range.c_str() + dash + 1)
                                                 : INT64_MAX;
    FakeNntpServer::OverviewMaker makeLine;
    int64_t generatedFirst = 0, generatedEnd = 0, last = 0;
    std::vector<std::shared_ptr<const FakeNntpServer::Article>> articles;
    {
        // Only the generator and shared pointers are copied under the lock, so lines are built and
        // sent without holding it.
        std::lock_guard guard(server.lock);
        const auto g = server.groups.find(group);
        if (g == server.groups.end()) return Reply("412 No newsgroup selected");
        makeLine = g->second.makeLine;
        generatedFirst = g->second.first;
        generatedEnd = g->second.first + g->second.count;
        // last is the generated group's last number, else the highest stored number, else 0; the
        // flood past the group numbers from it.
        last = makeLine ? generatedEnd - 1 : g->second.byNumber.empty() ? 0 : g->second.byNumber.rbegin()->first;
        for (auto it = g->second.byNumber.lower_bound(from); it != g->second.byNumber.end() && it->first <= to; ++it)
            articles.push_back(it->second);
    }
    if (script.replyDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.replyDelayMs));
    if (!Drip("224 Overview information follows\r\n")) return false;
    std::string chunk;
    std::string line;
    int64_t sent = 0;
    auto add = [&]() {
        // Once breakOverviewAfterLines lines are out, the next line is refused, and the listing
        // ends as a break.
        if (script.breakOverviewAfterLines >= 0 && sent == script.breakOverviewAfterLines) return false;
        chunk += line;
        chunk += "\r\n";
        ++sent;
        // Lines gather up to 256 KB, or go out one by one when paced so that SendLines can pause
        // after each.
        if (chunk.size() < kChunk && script.lineIntervalMs <= 0) return true;
        const bool ok = SendLines(chunk);
        chunk.clear();
        return ok;
    };
    // A line of the flood after or before the real ones (`round` tells repeated ones apart).
    auto stray = [&](int64_t number, int64_t round = 0) {
        line = std::to_string(number) + "\tstray article (1/1)\tflood@example.com\t" +
               "Sun, 07 Dec 2025 14:03:22 +0000\t<stray." + std::to_string(number) + "." + std::to_string(round) +
               "@flood>\t\t100\t1";
        return add();
    };
    bool open = true;
    // Counting down sends the numbers in ascending order: from 100 with overviewBelowStart 3 gives
    // 97, 98 and 99.
    for (int64_t i = script.overviewBelowStart; open && i > 0; --i) open = stray(from - i);
    if (makeLine) {
        for (int64_t number = std::max(from, generatedFirst); open && number < generatedEnd && number <= to; ++number) {
            line.clear();
            makeLine(number, line);
            open = add();
        }
    }
    for (size_t i = 0; open && i < articles.size(); ++i) {
        const auto& stored = *articles[i];
        const auto& a = stored.article;
        // The line count and the byte size both include bodyStart and bodyEnd.
        const auto lineCount = std::count(stored.body->begin(), stored.body->end(), '\n') +
                               std::count(stored.bodyStart.begin(), stored.bodyStart.end(), '\n') +
                               std::count(stored.bodyEnd.begin(), stored.bodyEnd.end(), '\n');
        line = !a.overview.empty()
                   ? a.overview
                   : std::to_string(a.number) + "\t" + a.subject + "\t" + a.from + "\t" + a.date + "\t" + a.messageId +
                         "\t\t" + std::to_string(stored.BodySize()) + "\t" + std::to_string(lineCount);
        open = add();
    }
    // An overviewBeyondLast of -1 floods until Stop.
    for (int64_t i = 1; open && (script.overviewBeyondLast < 0 || i <= script.overviewBeyondLast) && !server.stopping;
         ++i)
        open = stray(last + i);
    for (int64_t round = 1; open && script.overviewRepeatsForEver && !server.stopping; ++round)
        for (int64_t number = from; open && number <= std::min(to, last); ++number) open = stray(number, round);
    if (!open) {  // a break in the middle: what was made so far goes out, then the connection ends
        // Lines gathered before the break go out without the "." line.
        Send(chunk);
        return false;
    }
    return SendLines(chunk + ".\r\n");
}

bool FakeNntpSession::SendList() {
    std::string reply = "215 List of newsgroups follows\r\n";
    if (script.listLineNeverEnds) {
        if (!Send(reply)) return false;
        // The piece has no LF, so SendLines sends all 4 KB at once and then pauses.
        const std::string piece(4096, 'x');
        while (SendLines(piece) && !server.stopping) {
        }
        return false;
    }
    {
        std::lock_guard guard(server.lock);
        for (const auto& [name, data] : server.groups) {
            const int64_t first = data.byNumber.empty() ? 1 : data.byNumber.begin()->first;
            const int64_t last = data.byNumber.empty() ? 0 : data.byNumber.rbegin()->first;
            // Each line gives the name, the highest stored number, the lowest, and "y". An empty
            // group shows "0 1", and a generated group's range does not appear here.
            reply += name + " " + std::to_string(last) + " " + std::to_string(first) + " y\r\n";
        }
    }
    if (!script.listNeverEnds) return SendLines(reply + ".\r\n");
    if (!SendLines(reply)) return false;
    for (int64_t n = 1; !server.stopping; ++n)
        if (!SendLines("alt.endless." + std::to_string(n) + " 2 1 y\r\n")) return false;
    return false;
}

bool FakeNntpSession::TakePost() {
    if (!Reply("340 Send article to be posted")) return false;
    std::string article, line;
    // Lines are kept as received, with CR LF restored and dot-stuffing left in. The article is
    // stored only when its "." line arrives; a client that leaves earlier ends the session with
    // nothing posted.
    while (ReadLine(line)) {
        if (line == ".") {
            std::lock_guard guard(server.lock);
            server.posted.push_back(article);
            return Reply(script.postedReply);
        }
        article += line + "\r\n";
    }
    return false;
}
