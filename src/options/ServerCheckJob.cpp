#include "options/ServerCheckJob.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "options/DeadlineLookup.h"
#include "options/StopSignal.h"

namespace {
// Far longer than any resolver waits on its own: only a stop cuts a look-up short.
constexpr auto kLookupLimit = std::chrono::minutes(2);

using Addresses = std::optional<std::vector<std::string>>;

// `resolve` on a helper thread; nothing when stopped (the helper's late answer is dropped).
Addresses ResolveUnlessStopped(const HostResolver& resolve, const std::string& host, const StopSignal& stop) {
    auto answer = std::make_shared<Addresses>();
    const bool inTime =
        AwaitHelper([answer, resolve, host] { *answer = resolve(host); }, std::chrono::steady_clock::now() + kLookupLimit, stop);
    return inTime ? *answer : std::nullopt;
}
}  // namespace

ServerCheckJob::ServerCheckJob(HostResolver resolver) : resolve(std::move(resolver)) {}

ServerCheckJob::~ServerCheckJob() {
    Stop();
    Join();
}

bool ServerCheckJob::Start(std::vector<Newsserver> servers, DoneSink onDone) {
    if (Running()) return false;
    auto stop = std::make_shared<StopSignal>();
    worker.Start(
        [this, stop, servers = std::move(servers), onDone = std::move(onDone)] {
            const HostResolver guarded = [this, &stop](const std::string& host) { return ResolveUnlessStopped(resolve, host, *stop); };
            const ServerCheckResult result = CheckServers(servers, guarded);
            if (!stop->Stopped() && onDone) onDone(result);
        },
        [stop] { stop->Stop(); });
    return true;
}

void ServerCheckJob::Stop() { worker.Stop(WorkerThread::StopReason::Cancelled); }

void ServerCheckJob::Join() { worker.Join(); }
