/*
 * Searches for a news server on a worker thread. Run tries the typed host and the fixed names,
 * then names derived from each gateway's reverse name, opening a ProbeConnection to each and
 * reading the greeting and the test-group reply through ServerProbe. Status text, login requests
 * and the outcome go to the Events handlers on the worker thread. The stop signal, replaced under
 * the lock on each Start, ends every wait, and searchEnd bounds the whole search.
 */
#include "options/ServerDetection.h"

#include <algorithm>

#include "net/ReplyCode.h"
#include "net/ServerProbe.h"
#include "options/DeadlineLookup.h"
#include "options/GatewayRoutes.h"
#include "options/ServerCandidates.h"
#include "options/StopSignal.h"

namespace {
// The pauses let the user read each status line: a short one before each candidate and a longer
// one after each reply or failure.
constexpr std::chrono::milliseconds kBeforeCandidate{500};
constexpr std::chrono::milliseconds kAfterStep{2000};

// A server's reply goes into the status line: no control characters from it.
std::string Printable(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    return text;
}
}  // namespace

std::string ServerDetection::ConfirmText(const std::string& host) {
    return "Newsserver detected: " + host + ". Click next to use it.";
}

ServerDetection::ServerDetection(Config settings, Events handlers)
    : config(std::move(settings)), events(std::move(handlers)), stop(std::make_unique<StopSignal>()) {}

ServerDetection::~ServerDetection() {
    Stop();
    Wait();
}

bool ServerDetection::Start(const Request& request, Purpose purpose) {
    if (running.load()) return false;
    // Joins the previous worker before its stop signal is replaced, since that worker still reads
    // it.
    Wait();
    {
        std::lock_guard guard(lock);
        // This runs under the lock because Stop, which may run on another thread, dereferences the
        // same pointer.
        stop = std::make_unique<StopSignal>();
    }
    // running is set before the worker starts, so a second Start in between is refused.
    running = true;
    worker.Start([this, request, purpose] { Run(request, purpose); });
    return true;
}

void ServerDetection::Stop() {
    std::lock_guard guard(lock);
    stop->Stop();
}

void ServerDetection::Wait() { worker.Join(); }

std::vector<Newsserver> ServerDetection::Servers() const {
    std::lock_guard guard(lock);
    return servers;
}

void ServerDetection::Run(Request request, Purpose purpose) {
    searchEnd = std::chrono::steady_clock::now() + config.searchLimit;
    SetStatus(kDetecting);
    Outcome outcome;
    outcome.purpose = purpose;
    outcome.found = TryCandidates(StartingCandidates(request.host), request, outcome.host);
    // Names derived from the gateways are tried only when the configuration gives no fixed list of
    // guesses.
    if (!config.guesses) {
        for (const std::string& gateway : ReadGateways(config.routeTable)) {
            if (outcome.found || stop->Stopped() || OutOfTime()) break;
            if (const std::optional<std::string> name = GatewayName(gateway))
                outcome.found = TryCandidates(GatewayCandidates(*name), request, outcome.host);
        }
    }
    outcome.stopped = stop->Stopped();
    // Example: the typed host is empty and news answered, so guessed is true and the status asks
    // the user to confirm the name found.
    outcome.guessed = outcome.found && outcome.host != request.host;
    if (!outcome.stopped) SetStatus(!outcome.found ? kNotFound : outcome.guessed ? ConfirmText(outcome.host) : kFound);
    // Only a typed host found on the Next step is recorded with the user's credentials; a guessed
    // host is never stored with them.
    if (outcome.found && !outcome.guessed && !outcome.stopped && purpose == Purpose::Next)
        Record(request);
    running = false;
    if (events.finished) events.finished(outcome);
}

std::vector<std::string> ServerDetection::StartingCandidates(const std::string& typedHost) const {
    if (!config.guesses) return FirstCandidates(typedHost);
    std::vector<std::string> names;
    if (!typedHost.empty()) names.push_back(typedHost);
    names.insert(names.end(), config.guesses->begin(), config.guesses->end());
    return names;
}

// Lists every candidate without connecting; searchEnd is set here so that the reverse lookups in
// GatewayName have a bound.
std::vector<std::string> ServerDetection::Candidates(const std::string& typedHost) {
    searchEnd = std::chrono::steady_clock::now() + config.searchLimit;
    std::vector<std::string> names = FirstCandidates(typedHost);
    for (const std::string& gateway : ReadGateways(config.routeTable)) {
        if (const std::optional<std::string> name = GatewayName(gateway)) {
            const std::vector<std::string> more = GatewayCandidates(*name);
            names.insert(names.end(), more.begin(), more.end());
        }
    }
    return names;
}

std::optional<std::string> ServerDetection::GatewayName(const std::string& address) {
    // An injected reverseName replaces the real lookup and its deadline.
    if (config.reverseName) return config.reverseName(address);
    const auto deadline = std::min(std::chrono::steady_clock::now() + config.reverseLookupLimit, searchEnd);
    return ReverseName(address, deadline, *stop);
}

bool ServerDetection::TryCandidates(const std::vector<std::string>& hosts, const Request& request, std::string& found) {
    for (const std::string& host : hosts) {
        if (stop->Stopped() || OutOfTime()) return false;
        if (TryServer(host, request)) {
            found = host;
            return true;
        }
    }
    return false;
}

bool ServerDetection::TryServer(const std::string& host, const Request& request) {
    // When called outside a running search, this host gets a search limit of its own.
    if (!running.load()) searchEnd = std::chrono::steady_clock::now() + config.searchLimit;
    SetStatus(kTrying + host);
    Pause(kBeforeCandidate);
    if (stop->Stopped()) return false;

    ProbeConnection connection(*stop, config.limits, searchEnd);
    if (!connection.Open(host, request.ssl ? config.tlsPort : config.plainPort, request.ssl)) {
        // status still holds kTrying and the host, so the failure reason is appended to that line.
        SetStatus(status + kFailed + connection.Error());
        Pause(kAfterStep);
        return false;
    }
    if (events.connected) events.connected(host);

    ServerProbe probe(connection);
    const std::optional<std::string> greeting = probe.ReadGreeting();
    if (!greeting) return Refuse(host, kNoAnswer);
    SetStatus(kGotResponse + *greeting);
    Pause(kAfterStep);
    // A reply that is not a greeting rejects this host without Refuse's extra pause, because the
    // reply was already shown and paused on.
    if (!IsGreeting(*greeting) || stop->Stopped()) return false;

    // No login here: a guessed host must never see the user's credentials.
    const std::optional<std::string> reply = probe.AskForTestGroup();
    if (!reply) return Refuse(host, kNoAnswer);
    SetStatus(kGotResponse + *reply);
    Pause(kAfterStep);
    const std::optional<int> code = ReplyCode(*reply);
    if (!code || stop->Stopped()) return false;
    // Example: if the typed host wants a login and a user name was typed, the host counts as
    // found. A guessed host that wants a login never does.
    if (ServerProbe::WantsLogin(*code) && (request.user.empty() || host != request.host)) {
        // The server wants a login: with a user name typed for this host it is taken, and the
        // login is made by the group-list retrieval; else the user is asked for one.
        SetStatus(kAskForLogin);
        if (events.askForLogin) events.askForLogin();
        return false;
    }
    // Quit is sent only after a usable reply; on the returns above, the connection simply closes
    // when it leaves scope.
    probe.Quit();
    return true;
}

bool ServerDetection::Refuse(const std::string& host, const std::string& reason) {
    SetStatus(kTrying + host + kFailed + reason);
    Pause(kAfterStep);
    return false;
}

void ServerDetection::SetStatus(std::string text) {
    if (stop->Stopped()) return;  // a stopped search says nothing more
    status = Printable(std::move(text));
    if (events.status) events.status(status);
}

void ServerDetection::Pause(std::chrono::milliseconds duration) {
    if (stop->Stopped()) return;
    // A configured pause replaces the sleep that wakes on the stop.
    if (config.pause)
        config.pause(duration);
    else
        stop->Sleep(duration);
}

bool ServerDetection::OutOfTime() const { return std::chrono::steady_clock::now() >= searchEnd; }

void ServerDetection::Record(const Request& request) {
    Newsserver server;
    server.host = request.host;
    server.user = request.user;
    server.password = request.password;
    server.disabled = 0;
    server.ssl = request.ssl ? 1 : 0;
    server.port = request.ssl ? config.tlsPort : config.plainPort;
    std::lock_guard guard(lock);
    // The result is a single server that replaces any earlier one; Servers copies it under the
    // same lock.
    servers = {server};
}
