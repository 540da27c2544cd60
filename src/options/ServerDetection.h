#pragma once
// The first-time wizard's search for a news server, without a display. It tries candidate host
// names in turn (the typed name, "news", "nntp", then names under each network gateway's
// domain) and takes the first that greets with 200 or 201 and does not answer the probe
// "group alt.test" with 48x (authorization required). The probe never logs in: no user name or
// password is sent anywhere by the search; the first login is the group-list retrieval's, to
// the server this search recorded.
//
// The user name and password belong to the typed host alone. A guessed host (any other
// candidate, gateway names included) is only named: the user confirms it by leaving the page
// with its name in the host box, which starts a search from it, and the login typed for another
// host never goes with it. Only a server found under the name the search started from is
// recorded, with the page's user name and password.
//
// Every step is bounded whatever SocketTimeout says (see Config), and Stop ends a running
// search within a second. The search runs on a worker thread of its own; the page starts it
// with Auto Search or Next, stops it on Back and Cancel, and is told of its progress through
// Events, which are called on that worker (the window carries them to the UI thread).
//
// Start, Stop, Servers and the destructor: the UI thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "options/ProbeConnection.h"
#include "store/Newsserver.h"
#include "threads/WorkerThread.h"

class StopSignal;

class ServerDetection {
public:
    // The page's texts.
    static constexpr const char* kReady = "Ready to go...";
    static constexpr const char* kDetecting = "Detecting newsserver...";
    static constexpr const char* kTrying = "Please wait. Trying: ";
    static constexpr const char* kFailed = ". Failed: ";
    static constexpr const char* kGotResponse = "Got response: ";
    static constexpr const char* kNoAnswer = "the server did not answer in time";
    static constexpr const char* kAskForLogin =
        "Please enter a username and password from your Internet Provider and retry.";
    static constexpr const char* kFound = "Newsserver detected! Click next to continue.";
    // A guessed host was found: "Newsserver detected: <host>. Click next to use it."
    static std::string ConfirmText(const std::string& host);
    static constexpr const char* kNotFound = "No newsserver detected, please contact your Internet Provider.";

    // What the page's boxes hold when the search starts.
    struct Request {
        std::string host;  // the first candidate when not empty
        std::string user;
        std::string password;
        bool ssl = false;
    };

    enum class Purpose {
        AutoSearch,  // the Auto Search button: only tells
        Next,        // leaving the page forward: a found server is recorded
    };

    struct Outcome {
        Purpose purpose = Purpose::AutoSearch;
        bool found = false;
        bool stopped = false;  // Stop ended it; no closing status was given
        std::string host;      // the server found
        // The server found is not the typed host: nothing was recorded; the page waits for the
        // user to confirm it (ConfirmText).
        bool guessed = false;
    };

    // Called on the search's worker thread.
    struct Events {
        std::function<void(const std::string& text)> status;        // the status line
        // Put the host into the host box. A host other than the typed one takes the box without
        // the user name and password: the page empties those.
        std::function<void(const std::string& host)> connected;
        std::function<void()> askForLogin;                           // focus the user-name box
        std::function<void(const Outcome& outcome)> finished;        // the worker's last act
    };

    struct Config {
        std::string routeTable = "/proc/net/route";
        uint16_t plainPort = 119;
        uint16_t tlsPort = 563;
        // Tests: the names tried after the typed host, in place of "news", "nntp" and the
        // gateways' names (empty: the typed host only).
        std::optional<std::vector<std::string>> guesses;
        ProbeConnection::Limits limits;
        std::chrono::milliseconds searchLimit{120000};  // the whole search
        std::chrono::milliseconds reverseLookupLimit{5000};
        // The pauses between steps. Empty: real pauses that end early on Stop.
        std::function<void(std::chrono::milliseconds)> pause;
        // The reverse name of a gateway's address. Empty: getnameinfo on a helper thread.
        std::function<std::optional<std::string>(const std::string& address)> reverseName;
    };

    ServerDetection(Config config, Events events);
    // Stops a running search and waits for its worker.
    ~ServerDetection();
    ServerDetection(const ServerDetection&) = delete;
    ServerDetection& operator=(const ServerDetection&) = delete;

    // Starts a search. False (nothing started) while one runs.
    bool Start(const Request& request, Purpose purpose);
    // Ends a running search: its worker returns within a second, with a finished event whose
    // outcome says stopped. Returns at once.
    void Stop();
    bool Running() const { return running.load(); }
    // Waits for the worker to end (tests; the destructor).
    void Wait();

    // The server recorded by the last Next search that found the typed host, with the page's
    // user name, password and SSL choice: at most one entry, so leaving the page again replaces
    // it.
    std::vector<Newsserver> Servers() const;

    // The whole candidate list for a typed host, gateway names included (their reverse lookups
    // are bounded as in a search). Runs on the calling thread.
    std::vector<std::string> Candidates(const std::string& typedHost);

    // Tries one candidate on the calling thread, as a search started from `request` does: true
    // when it is usable. Only while no search runs.
    bool TryServer(const std::string& host, const Request& request);

private:
    void Run(Request request, Purpose purpose);
    // The typed host, then "news" and "nntp" (or the test's guesses).
    std::vector<std::string> StartingCandidates(const std::string& typedHost) const;
    bool TryCandidates(const std::vector<std::string>& hosts, const Request& request, std::string& found);
    std::optional<std::string> GatewayName(const std::string& address);
    bool Refuse(const std::string& host, const std::string& reason);
    void SetStatus(std::string text);
    void Pause(std::chrono::milliseconds duration);
    bool OutOfTime() const;
    // The typed host, found: the page's server.
    void Record(const Request& request);

    Config config;
    Events events;
    std::unique_ptr<StopSignal> stop;  // replaced for each search
    std::chrono::steady_clock::time_point searchEnd;
    std::string status;  // the worker's current status text
    std::atomic<bool> running{false};  // from Start until just before the finished event
    WorkerThread worker;
    mutable std::mutex lock;  // guards servers and stop's replacement against Stop
    std::vector<Newsserver> servers;
};
