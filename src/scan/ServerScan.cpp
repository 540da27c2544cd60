#include "scan/ServerScan.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "net/RequestOverviews.h"
#include "net/SelectGroup.h"
#include "scan/GroupReply.h"
#include "scan/HeaderFilter.h"
#include "scan/OverviewLine.h"
#include "scan/OverviewStore.h"
#include "store/Log.h"

namespace {
constexpr size_t kLineBuffer = 8192;  // lines of at most 8191 characters, CR included
constexpr int64_t kLinesPerStep = 100;

// Where a thread resumes on one server: article numbers belong to their server, so a resume
// point is only used again on the server it was read from. A pass starts from the point the
// group keeps for that server, else from the scan's resume point (the highest stored number).
struct ResumePoint {
    int server = -1;
    int64_t article = 0;
};

enum class PassEnd { Finished, Broken };

struct PassResult {
    PassEnd end = PassEnd::Finished;
    int64_t newArticles = 0;  // lines read of articles above the resume point
    std::string host;         // the server connected to
};

// A broken pass that brought fewer new articles than this made no real headway: a server that
// breaks the connection after every few lines would otherwise keep the scan going for ever.
constexpr int64_t kHeadwayArticles = 1000;

bool IsEnd(std::string_view line) { return line.size() >= 2 && line[0] == '.' && line[1] == '\r'; }

// One connection: connect, select the group, ask for the overviews and read them.
class ServerPass {
public:
    ServerPass(SlotHandle& slotHandle, Group& scanned, const HeaderFilter& headerFilter, ResumePoint& point)
        : slot(slotHandle), group(scanned), filter(headerFilter), resume(point), status(slotHandle.Status()) {}

    PassResult Run(int64_t scanResumePoint);

private:
    bool SelectGroup(GroupReply& reply);
    bool RequestOverviews(int64_t start);
    // Reads the listing of the articles start to last (as the GROUP reply announced).
    PassResult ReadOverviews(int64_t start, int64_t last);

    SlotHandle& slot;
    Group& group;
    const HeaderFilter& filter;
    ResumePoint& resume;
    StatusText& status;
    std::unique_ptr<skstream> stream;
    std::string host;
    int64_t port = 0;
};

PassResult ServerPass::Run(int64_t scanResumePoint) {
    stream = slot.Connect(&status);
    if (!stream) return {};  // Connect has left its own text in the status
    Log("WE ARE CONNECTED!\n");

    // Connect may have moved on from the server this thread took: the status names the one
    // connected to, and a resume point read on another server does not apply.
    const int server = ClampServerIndex(slot.ServerIndex(), slot.Servers()->size());
    const Newsserver connected = slot.CurrentServer();
    host = connected.host;
    port = connected.port;
    if (resume.server != server) {
        const int64_t kept = group.GetResumePoint(host, port);
        resume = {server, kept != 0 ? kept : scanResumePoint};
    }

    GroupReply reply;
    if (!SelectGroup(reply)) return {};
    const int64_t start = XoverStart(resume.article, reply, slot.Settings().maxHeaders);
    Log("First: %lld\n", static_cast<long long>(start));
    slot.StartProgress(ProgressSteps(reply, start));  // one step per 100 lines
    status.Set(host + ":Scanning " + group.Name() + "...");
    Log("Group info: %lld %lld %lld %lld\n", static_cast<long long>(reply.code), static_cast<long long>(reply.count),
        static_cast<long long>(reply.first), static_cast<long long>(reply.last));
    if (!RequestOverviews(start)) return {};
    // A stop request made before this point is dropped: it ends the pass from here on.
    slot.ClearStop();
    return ReadOverviews(start, reply.last);
}

bool ServerPass::SelectGroup(GroupReply& reply) {
    const std::string name = group.Name();
    status.Set(host + ":Setting Group " + name + "...");
    Log("GROUP: %s\n", name.c_str());
    std::string line;
    const bool selected = ::SelectGroup(*stream, name, line, kLineBuffer);
    reply = ParseGroupReply(line);
    if (selected) return true;
    status.Set(host + ":Error Setting Group..." + line);
    Log("ERROR: %s\n", status.Get().c_str());
    stream.reset();  // QUIT first when graceful
    slot.PauseAfterFailure();
    return false;
}

bool ServerPass::RequestOverviews(int64_t start) {
    std::string line;
    const bool listing = ::RequestOverviews(*stream, start, line, kLineBuffer);
    Log("line after xover: %s\n", line.c_str());
    if (listing) return true;
    status.Set(status.Get() + " " + line);
    stream.reset();
    slot.PauseAfterRefusal();
    return false;
}

PassResult ServerPass::ReadOverviews(int64_t start, int64_t last) {
    const int64_t resumedFrom = resume.article;
    const HeaderFilter* activeFilter = filter.IsOn() ? &filter : nullptr;
    OverviewStore store(group);
    OverviewLine record;
    PassResult result;
    int64_t readCount = 0;  // every line read, the terminating one included
    int64_t dataLines = 0;
    int64_t lastArticle = start;
    int64_t highestStored = 0;
    const int64_t rangeSize = ArticlesInRange(start, last);
    int64_t inRange = 0;  // lines read of articles in the range
    std::string_view line;
    for (;;) {
        const bool read = stream->ReadLine(line, kLineBuffer);
        if (++readCount % kLinesPerStep == 0) slot.StepProgress();
        if (read && IsEnd(line)) break;
        if (slot.Stopped()) break;
        if (!read) {
            if (stream->SkipOverlongLine()) {  // passed over up to its LF; the connection stays
                ++dataLines;
                continue;
            }
            result.end = PassEnd::Broken;
            break;
        }
        // A last line cut off by the end of the connection is not stored: it comes again.
        if (stream->eof()) {
            result.end = PassEnd::Broken;
            break;
        }
        ++dataLines;
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;  // notices, blank lines
        slot.CountReceived(static_cast<int64_t>(line.size()));
        const bool kept = ParseOverviewLine(line, record, activeFilter);
        // Only the articles asked for are stored: a listing that runs outside them (numbers
        // below the start, or past the last article the group announced) is not the group's,
        // and a server that lists such numbers for ever would fill the disk.
        if (record.articleNumber < start || record.articleNumber > last) {
            Log("Listing left the range %lld-%lld at article %lld\n", static_cast<long long>(start),
                static_cast<long long>(last), static_cast<long long>(record.articleNumber));
            break;
        }
        // Nor more lines than the range has articles: a listing that repeats numbers never ends.
        if (++inRange > rangeSize) {
            Log("Listing repeats articles of the range %lld-%lld\n", static_cast<long long>(start),
                static_cast<long long>(last));
            break;
        }
        lastArticle = record.articleNumber;
        if (lastArticle > resumedFrom) ++result.newArticles;
        if (!kept) continue;
        store.Store(record);
        highestStored = std::max(highestStored, record.articleNumber);
        if (slot.Paused()) {
            store.Flush();  // what is read is committed before the pause, which may last long
            slot.WaitWhilePaused();
        }
    }
    store.Flush();
    // After the lines are committed: a point never runs ahead of what is stored.
    if (highestStored > 0 && store.AllStored()) group.SetResumePoint(host, port, highestStored);
    slot.CountScannedLines(dataLines);

    result.host = host;
    if (result.end == PassEnd::Broken) {
        status.Set(host + ":Socket error...retrying...");
        stream.reset();  // a failed stream sends no QUIT
        Log("Socket error: lastid=%lld\n", static_cast<long long>(lastArticle));
        resume.article = lastArticle;
        slot.PauseAfterFailure();
        return result;
    }
    Log("Message retrieval complete...\n");
    stream.reset();
    slot.ClearProgress();
    return result;
}
}  // namespace

ServerScan::ServerScan(SlotHandle& slotHandle, Group& scanned, const HeaderFilter& headerFilter)
    : slot(slotHandle), group(scanned), filter(headerFilter) {}

// Passes repeat while the connection keeps breaking, each resuming after the last article
// read; a run of passes that break before any real headway (kHeadwayArticles new articles)
// gives up after ConnectionRetries retries, so a server that always breaks at the same place, or
// after every few lines, cannot keep the slot for ever.
void ServerScan::Run() {
    const int64_t scanResumePoint = group.maxArticleId.load();
    const int retries = slot.Settings().connectionRetries;
    ResumePoint resume;
    int fruitless = 0;
    for (;;) {
        ServerPass pass(slot, group, filter, resume);
        const PassResult result = pass.Run(scanResumePoint);
        if (result.end != PassEnd::Broken || slot.Stopped()) return;
        fruitless = result.newArticles >= kHeadwayArticles ? 0 : fruitless + 1;
        if (fruitless > retries) {
            slot.Status().Set(result.host + ":Socket error...giving up.");
            Log("Socket error: giving up after %d retries\n", retries);
            return;
        }
    }
}
