/*
 * Downloads a news server's group list into the Groups store. Run picks the enabled servers, and
 * AskForList connects to the first that answers and sends LIST. StoreList then holds the store's
 * new-list lock while it resets the store, reads the reply row by row through ReadList, marks the
 * subscribed groups again, sorts and commits. Stop may come from another thread: it sets a flag
 * that each stage checks, and it shuts the socket down so a blocked read returns. Progress reaches
 * the sink as text and a count, at most every 100 ms while rows arrive, and once more at the end.
 */
#include "options/GroupListRetrieval.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "net/ConnectToServer.h"
#include "net/RequestGroupList.h"
#include "options/GroupListLine.h"
#include "store/Log.h"

namespace {
// ReadLine is given this buffer size; a longer line goes to SkipOverlongLine in ReadList.
constexpr size_t kListLineBuffer = 1000;  // a list line: at most 999 characters
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The servers the retrieval may use: those not marked Disabled, in page order.
ServerList EnabledServers(const ServerList& servers) {
    ServerList enabled;
    for (const auto& server : servers)
        if (!server.disabled) enabled.push_back(server);
    return enabled;
}

// Takes off every trailing CR and LF, so the server's reply fits into the refusal message without
// blank lines.
std::string WithoutTrailingCrLf(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// "." followed by CR or LF (or nothing: the LF was taken off) ends the list.
bool IsListEnd(std::string_view line) { return !line.empty() && line[0] == '.' && (line.size() == 1 || line[1] == '\r'); }

GroupListOutcome FailedOutcome(GroupListOutcome::Result result, std::string message) {
    GroupListOutcome outcome;
    outcome.result = result;
    outcome.messageKind = MessageKind::Error;
    outcome.message = std::move(message);
    return outcome;
}
}  // namespace

std::string GroupListRetrieval::WizardReadyText(const std::string& countText) {
    return "Ready. Scanned " + countText + " groups. Click next to continue.";
}

GroupListRetrieval::GroupListRetrieval(std::shared_ptr<Groups> groups, Connector connector)
    : GroupListRetrieval(std::move(groups), std::move(connector), Limits{}) {}

GroupListRetrieval::GroupListRetrieval(std::shared_ptr<Groups> groups, Connector connector, Limits listLimits)
    : store(std::move(groups)), connect(std::move(connector)), limits(listLimits) {}

void GroupListRetrieval::Stop() {
    stopRequested = true;
    socket.Shutdown();
}

GroupListOutcome GroupListRetrieval::Run(const ServerList& pageServers, const std::vector<Group>& subscribed,
                                         const ProgressSink& progress) {
    const ServerList servers = EnabledServers(pageServers);
    if (servers.empty()) return FailedOutcome(GroupListOutcome::Result::NoServer, kNoServerText);
    // Failure texts name the first enabled server, even when a later one was the one that answered
    // or failed.
    const std::string name = servers.front().host;
    if (progress) progress(GroupListProgress{"Connecting...", 0});
    GroupListOutcome failure;
    auto stream = AskForList(servers, name, failure);
    if (!stream) {
        // A stopped run leaves the message empty; otherwise the status text is cleared before the
        // error is returned.
        if (progress && !failure.message.empty()) progress(GroupListProgress{"", 0});
        return failure;
    }
    return StoreList(std::move(stream), name, subscribed, progress);
}

std::unique_ptr<skstream> GroupListRetrieval::ConnectAndLogIn(const Newsserver& server, SlotSocket& socket) {
    std::string error;
    auto stream = ConnectToServer(server, socket, {}, error);
    // Only logs the failure; AskForList then tries the next server.
    if (!stream) Log("group list: no connection to %s: %s\n", server.host.c_str(), error.c_str());
    return stream;
}

std::unique_ptr<skstream> GroupListRetrieval::AskForList(const ServerList& servers, const std::string& name,
                                                         GroupListOutcome& failure) {
    // `failure` keeps its Stopped result when the run was stopped meanwhile. A stop that came
    // between two servers is seen here; one during an attempt cuts that attempt short.
    std::unique_ptr<skstream> stream;
    for (const Newsserver& server : servers) {
        if (StopRequested()) return nullptr;
        // Servers are tried in order, and the first stream that connects is kept.
        stream = connect(server, socket);
        if (stream) break;
    }
    if (StopRequested()) return nullptr;
    if (!stream) {
        failure = FailedOutcome(GroupListOutcome::Result::ConnectFailed, "Can't connect to server!\n" + name);
        return nullptr;
    }
    std::string reply;
    const bool listed = RequestGroupList(*stream, reply);
    if (StopRequested()) return nullptr;
    if (!listed) {
        failure = FailedOutcome(GroupListOutcome::Result::Refused,
                                "Can't connect to server!\n" + name + "\n" + WithoutTrailingCrLf(reply));
        return nullptr;
    }
    return stream;
}

// From the reset on, the store holds the new list, whatever becomes of the connection; the
// subscribed groups are marked again however the list ended.
GroupListOutcome GroupListRetrieval::StoreList(std::unique_ptr<skstream> stream, const std::string& name,
                                               const std::vector<Group>& subscribed, const ProgressSink& progress) {
    GroupListOutcome outcome;
    // The lock is held until StoreList returns, across the reset, the reading, the marking and the
    // commit.
    const auto writing = store->LockForNewList();
    // A stop seen here returns before the reset, so the old list stays in the store.
    if (StopRequested()) return outcome;
    store->Open();
    store->ResetDatabase();
    store->SetFilter("");
    ListEnd end = ReadList(*stream, outcome, progress);
    // The stream is closed before the subscribed groups are marked, so the connection is not kept
    // open while the store is written.
    stream.reset();  // QUIT, when the connection is still good
    // Marking runs for every end, Stopped and StoreFailed included, so the subscriptions come back
    // even in a list that was cut short.
    MarkSubscribed(subscribed);
    if (end != ListEnd::Stopped && end != ListEnd::StoreFailed) {
        store->sortDirection = 1;
        store->Sort("name");
    }
    store->Count();
    // A failed commit turns any end but Stopped into StoreFailed; a store that is not open is not
    // committed.
    if (store->IsOpen() && !store->Commit() && end != ListEnd::Stopped) end = ListEnd::StoreFailed;

    outcome.countText = std::to_string(outcome.stored);
    if (outcome.refusedNames > 0)
        Log("skipped %lld group names that cannot be file names\n", static_cast<long long>(outcome.refusedNames));
    const std::string stored = "\n" + outcome.countText + " groups were stored.";
    switch (end) {
        case ListEnd::Complete:
            outcome.result = GroupListOutcome::Result::Complete;
            Log("READY!\n");
            break;
        case ListEnd::Broken:
        case ListEnd::TooLong:
            outcome.result = GroupListOutcome::Result::Incomplete;
            outcome.messageKind = MessageKind::Warning;
            // limits.bytes >> 20 gives whole MB: 67108864 bytes shows as 64 MB, and any budget
            // below 1048576 shows as 0.
            outcome.message = end == ListEnd::Broken
                                  ? "The group list is incomplete: the connection to " + name +
                                        " ended before the end of the list." + stored
                                  : "The group list is incomplete: " + name + " listed more than " +
                                        std::to_string(limits.groups) + " groups or " +
                                        std::to_string(limits.bytes >> 20) + " MB, and the rest was not read." + stored;
            Log("group list incomplete after %lld groups\n", static_cast<long long>(outcome.stored));
            break;
        case ListEnd::StoreFailed:
            outcome.result = GroupListOutcome::Result::StoreFailed;
            outcome.messageKind = MessageKind::Error;
            outcome.message = "The group list could not be stored: a row could not be written (is the disk full?)." + stored;
            Log("group list not stored after %lld groups\n", static_cast<long long>(outcome.stored));
            break;
        case ListEnd::Stopped:
            outcome.result = GroupListOutcome::Result::Stopped;
            break;
    }
    // The last report carries the final count, whatever the result.
    if (progress) progress(GroupListProgress{outcome.countText, outcome.stored});
    return outcome;
}

// Reading ends at the "." line, at the end of the connection, at a stop, when a row cannot be
// written (a store that is not open takes nothing, and the list is read on), or past the limits.
GroupListRetrieval::ListEnd GroupListRetrieval::ReadList(skstream& stream, GroupListOutcome& outcome,
                                                         const ProgressSink& progress) {
    Group row;
    auto lastReport = std::chrono::steady_clock::now();
    int64_t lines = 0;
    int64_t bytes = 0;
    for (;;) {
        // This is checked before each read, so a stop between lines ends the list as Stopped.
        if (StopRequested()) return ListEnd::Stopped;
        std::string_view line;
        if (!stream.ReadLine(line, kListLineBuffer)) {
            if (StopRequested()) return ListEnd::Stopped;
            // No group name is that long: the line is dropped and the list goes on.
            bytes += static_cast<int64_t>(line.size());
            // After a failed read that is not a stop, SkipOverlongLine is given what remains of
            // the byte budget. Going past the budget ends the list as TooLong, and a failed skip
            // ends it as Broken.
            size_t dropped = 0;
            const bool skipped =
                stream.SkipOverlongLine(static_cast<size_t>(std::max<int64_t>(limits.bytes - bytes, 0)), &dropped);
            bytes += static_cast<int64_t>(dropped);
            if (bytes > limits.bytes) return ListEnd::TooLong;
            if (!skipped) return ListEnd::Broken;
            Log("skipped an over-long line of the group list\n");
            continue;
        }
        // The +1 counts the LF that ReadLine took off: a 20-character line adds 21 bytes.
        bytes += static_cast<int64_t>(line.size()) + 1;
        // The end line is tested before the limits, so a list whose end line reaches the budget
        // still ends as Complete.
        if (IsListEnd(line)) return ListEnd::Complete;
        // Every line but the end line counts toward limits.groups, including lines that are
        // skipped or refused below.
        if (bytes > limits.bytes || ++lines > limits.groups) return ListEnd::TooLong;
        // "..alt.x" becomes ".alt.x".
        if (line.size() >= 2 && line[0] == '.' && line[1] == '.') line.remove_prefix(1);  // dot-stuffed
        const GroupListLine parsed = ParseGroupListLine(line);
        if (parsed.kind == GroupListLine::Kind::RefusedName) ++outcome.refusedNames;
        if (parsed.kind != GroupListLine::Kind::Group) continue;
        row.SetName(parsed.name);
        row.first = parsed.first;
        row.last = parsed.last;
        row.amount = parsed.amount;
        if (!store->AddGroup(&row, false)) {
            if (store->IsOpen()) return ListEnd::StoreFailed;
            continue;
        }
        // Only rows the store took are counted; refused names and short lines are left out.
        ++outcome.stored;
        if (progress) {
            const auto now = std::chrono::steady_clock::now();
            // Rows arriving every millisecond, for example, are reported about once per 100 rows.
            if (now - lastReport >= kProgressInterval) {
                lastReport = now;
                progress(GroupListProgress{std::to_string(outcome.stored), outcome.stored});
            }
        }
    }
}

void GroupListRetrieval::MarkSubscribed(const std::vector<Group>& subscribed) {
    for (const Group& group : subscribed) {
        // Each group is copied, so the caller's groups keep their own state, and the copy is added
        // again with state 1.
        Group row(group);
        row.state = 1;
        store->AddGroup(&row, true);
    }
}
