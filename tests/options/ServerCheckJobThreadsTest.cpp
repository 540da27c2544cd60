// The news servers page's Check on its worker: the outcome arrives through the sink, and a stop
// ends the job at once even while a look-up hangs.
#include "options/ServerCheckJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

using namespace std::chrono_literals;

namespace {
Newsserver HostServer(const std::string& host) {
    Newsserver server;
    server.host = host;
    return server;
}
}  // namespace

TEST(ServerCheckJobThreads, TheOutcomeArrivesOnce) {
    ServerCheckJob job([](const std::string& host) -> std::optional<std::vector<std::string>> {
        if (host == "a.example" || host == "b.example") return std::vector<std::string>{"192.0.2.7"};
        return std::vector<std::string>{"192.0.2.9"};
    });
    std::promise<ServerCheckResult> done;
    ASSERT_TRUE(job.Start({HostServer("a.example"), HostServer("b.example")}, [&](const ServerCheckResult& r) { done.set_value(r); }));
    const ServerCheckResult result = done.get_future().get();
    EXPECT_EQ(result.text, "Duplicate servers:\nb.example <=> a.example\nPlease remove one.");
    job.Join();
    EXPECT_FALSE(job.Running());

    std::promise<ServerCheckResult> again;
    ASSERT_TRUE(job.Start({HostServer("c.example")}, [&](const ServerCheckResult& r) { again.set_value(r); }));
    EXPECT_EQ(again.get_future().get().text, "Servers OK, no duplicates.");
}

TEST(ServerCheckJobThreads, StopEndsTheJobWhileALookupHangs) {
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto entered = std::make_shared<std::promise<void>>();
    std::future<void> lookupStarted = entered->get_future();
    ServerCheckJob job([released, entered](const std::string&) -> std::optional<std::vector<std::string>> {
        entered->set_value();
        released.wait();  // a resolver waiting for an absent name server
        return std::vector<std::string>{"192.0.2.1"};
    });
    bool heard = false;
    ASSERT_TRUE(job.Start({HostServer("slow.example")}, [&](const ServerCheckResult&) { heard = true; }));
    ASSERT_EQ(lookupStarted.wait_for(60s), std::future_status::ready);
    EXPECT_FALSE(job.Start({HostServer("other.example")}, {})) << "one check at a time";

    job.Stop();
    job.Join();  // does not wait for the look-up
    EXPECT_FALSE(job.Running());
    EXPECT_FALSE(heard);
    release->set_value();  // the helper ends on its own
}
