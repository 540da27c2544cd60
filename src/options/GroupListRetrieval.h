#pragma once
// Fetching a news server's whole group list (LIST) into the group-list store, replacing what
// it held: one row per listed group, then the subscribed groups marked again, the filter
// cleared and the list sorted by name.
//
// A retrieval works on what it was given and on the store only: a copy of the server list, a
// copy of the subscribed groups taken when it starts, the store (shared, locked by itself) and
// its own stop flag and socket. It reports through the progress sink and its outcome, both
// values. One object serves one run.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/SlotSocket.h"
#include "net/skstream.h"
#include "store/Group.h"
#include "store/Groups.h"
#include "store/MessageSink.h"
#include "store/Newsserver.h"

// What the page's "Count:" text shows while a retrieval runs.
struct GroupListProgress {
    std::string countText;  // "Connecting...", then the number of groups stored so far
    int64_t stored = 0;
};

struct GroupListOutcome {
    enum class Result {
        Complete,       // the list was read to its "." line
        Incomplete,     // the connection ended or timed out first, or the list passed the
                        // limits: the rows read so far stay
        StoreFailed,    // a row could not be written (a full disk): reading ended there
        Stopped,        // Stop was called
        NoServer,       // no enabled server in the list
        ConnectFailed,  // no connection; the store is untouched
        Refused,        // LIST was not answered with 2xx; the store is untouched
    };
    Result result = Result::Stopped;
    int64_t stored = 0;           // rows stored from the list
    int64_t refusedNames = 0;     // listed names skipped because they could not be file names
    std::string countText;        // the count text to show at the end ("" after a failure)
    MessageKind messageKind = MessageKind::Info;
    std::string message;          // what to tell the user in a box; empty: nothing
};

class GroupListRetrieval {
public:
    // Gives a connected and logged-in stream to `server`, or null. It must tie the stream to
    // `socket` (skstream::SetSlotSocket) before the stream connects, so that Stop cuts a connect
    // or a read short. The retrieval calls it for each server in turn until one connects (a stop
    // ends the walk). Called on the retrieval's thread.
    using Connector = std::function<std::unique_ptr<skstream>(const Newsserver& server, SlotSocket& socket)>;
    // The program's connector: ConnectToServer (greeting and login), one attempt, no status
    // text; the reason of a failure goes to the debug log. It touches no slot and no setting
    // but the process-wide socket ones.
    static std::unique_ptr<skstream> ConnectAndLogIn(const Newsserver& server, SlotSocket& socket);
    // Hears of the count text; called on the retrieval's thread, at most about ten times a
    // second for the rows, and once for each other change.
    using ProgressSink = std::function<void(const GroupListProgress&)>;

    static constexpr const char* kNoServerText = "No news server entered. Enter the name of your news server.";

    // How much of a list is read: no server carries more groups than a few hundred thousand,
    // so a list past these is a broken or hostile server's, and reading ends there.
    struct Limits {
        int64_t groups = 3'000'000;           // listed groups
        int64_t bytes = int64_t{256} << 20;  // bytes of the list, over-long lines included
    };
    // The wizard's closing text after a retrieval: "Ready. Scanned <count> groups. Click next to
    // continue."
    static std::string WizardReadyText(const std::string& countText);

    GroupListRetrieval(std::shared_ptr<Groups> store, Connector connect);
    GroupListRetrieval(std::shared_ptr<Groups> store, Connector connect, Limits limits);

    // The retrieval, on the calling thread. `pageServers`: the server list as the page edits it;
    // the servers not marked Disabled are tried, in that order. `subscribed`: the groups to mark
    // subscribed again once the list is stored (each with its directory and last-scan time);
    // they are marked after a stop or a broken list too, so that no subscription is lost.
    GroupListOutcome Run(const ServerList& pageServers, const std::vector<Group>& subscribed,
                         const ProgressSink& progress);

    // Any thread: asks the run to end after its current line and shuts its socket down, so a
    // blocking connect or read ends at once.
    void Stop();
    bool StopRequested() const { return stopRequested.load(); }

private:
    // Connects to the first server that accepts, in order, and sends LIST. The stream when the
    // server answered 2xx; else null, with `failure` saying why (left as it is when the run was
    // stopped).
    std::unique_ptr<skstream> AskForList(const ServerList& servers, const std::string& name,
                                         GroupListOutcome& failure);
    GroupListOutcome StoreList(std::unique_ptr<skstream> stream, const std::string& name,
                               const std::vector<Group>& subscribed, const ProgressSink& progress);
    enum class ListEnd { Complete, Broken, TooLong, StoreFailed, Stopped };
    ListEnd ReadList(skstream& stream, GroupListOutcome& outcome, const ProgressSink& progress);
    // The subscribed groups take their rows back (state, directory, last-scan time), at the top.
    void MarkSubscribed(const std::vector<Group>& subscribed);

    std::shared_ptr<Groups> store;
    Connector connect;
    Limits limits;
    std::atomic<bool> stopRequested{false};
    SlotSocket socket;
};
