/*
 * Tests BannerFetch against a local FakeHttpsServer that presents test certificates. The static
 * Fetch returns a Result holding ok, body and error, with Options giving the authorities to trust
 * and a timeout. A BannerFetch object runs the same fetch on a worker thread and reports through a
 * callback. Each test checks the Result and, through RequestLines, what the server actually
 * received.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "dialogs/BannerFetch.h"
#include "support/FakeHttpsServer.h"
#include "support/TestCertificates.h"

using namespace std::chrono_literals;

namespace {
// Trusts only the test authority; the last check in UntrustedServersAreRefused shows that default
// Options refuse the good certificate.
BannerFetch::Options TrustingTheTestAuthority() {
    BannerFetch::Options options;
    options.authorities = TestCertificates::Get().authority;
    return options;
}

// The port is the one the fake server listens on; the path and query are compared verbatim in the
// first test.
std::string BannerAt(const FakeHttpsServer& server, const std::string& host = "localhost") {
    return "https://" + host + ":" + std::to_string(server.port()) + "/morlavintex/banner/?b=20260207.10";
}

FakeHttpsServer::Answer Page(const std::string& body) {
    FakeHttpsServer::Answer answer;
    answer.body = body;
    return answer;
}
}  // namespace

TEST(BannerFetch, GoodServerGivesThePage) {
    const std::string page = "<html><head><title>A new version</title></head><body>Hello</body></html>";
    FakeHttpsServer server(TestCertificates::Get().good, Page(page));
    const BannerFetch::Result result = BannerFetch::Fetch(BannerAt(server), TrustingTheTestAuthority());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.body, page);
    ASSERT_EQ(server.RequestLines().size(), 1u);
    // The request line carries the path and query exactly as given in the URL.
    EXPECT_EQ(server.RequestLines()[0], "GET /morlavintex/banner/?b=20260207.10 HTTP/1.1");
}

TEST(BannerFetch, UntrustedServersAreRefused) {
    // A certificate for another host, a self-signed one and an expired one are each refused, with
    // no body and a non-empty error.
    for (const CertificatePair* certificate : {&TestCertificates::Get().wrongHost, &TestCertificates::Get().selfSigned,
                                               &TestCertificates::Get().expired}) {
        FakeHttpsServer server(*certificate, Page("<html>should not be read</html>"));
        const BannerFetch::Result result = BannerFetch::Fetch(BannerAt(server), TrustingTheTestAuthority());
        EXPECT_FALSE(result.ok) << certificate->certificate;
        EXPECT_EQ(result.body, "");
        EXPECT_NE(result.error, "");
    }
    // The system's authorities do not know the test authority either.
    FakeHttpsServer server(TestCertificates::Get().good, Page("<html>x</html>"));
    // Empty Options means the system's authorities only.
    EXPECT_FALSE(BannerFetch::Fetch(BannerAt(server), BannerFetch::Options{}).ok);
}

TEST(BannerFetch, OnlyAWholeSmallPlainAnswerCounts) {
    FakeHttpsServer::Answer redirect = Page("");
    redirect.status = "302 Found";
    redirect.headers = "Location: https://localhost/elsewhere\r\n";
    FakeHttpsServer::Answer missing = Page("not here");
    missing.status = "404 Not Found";
    // The limit includes its bound: 65536 bytes are accepted, 65537 are refused.
    const FakeHttpsServer::Answer huge = Page(std::string(64 * 1024 + 1, 'x'));
    const FakeHttpsServer::Answer fits = Page(std::string(64 * 1024, 'x'));
    const struct {
        const char* name;
        FakeHttpsServer::Answer answer;
        bool ok;
    } cases[] = {{"a redirect is not followed", redirect, false},
                 {"404", missing, false},
                 {"over 64 KB", huge, false},
                 {"exactly 64 KB", fits, true}};
    for (const auto& c : cases) {
        FakeHttpsServer server(TestCertificates::Get().good, c.answer);
        const BannerFetch::Result result = BannerFetch::Fetch(BannerAt(server), TrustingTheTestAuthority());
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.error;
        if (!c.ok) {
            EXPECT_EQ(result.body, "") << c.name;
        }
        // Exactly one request in every case, so the 302 was not followed to its Location.
        EXPECT_EQ(server.RequestLines().size(), 1u) << c.name;
    }
    FakeHttpsServer plain(TestCertificates::Get().good, Page("x"));
    // The server speaks HTTPS, but an http URL is refused by its scheme alone.
    EXPECT_FALSE(BannerFetch::Fetch("http://localhost:" + std::to_string(plain.port()) + "/", TrustingTheTestAuthority()).ok);
}

TEST(BannerFetch, ASilentServerRunsIntoTheTimeLimit) {
    FakeHttpsServer::Answer silent;
    silent.silent = true;
    FakeHttpsServer server(TestCertificates::Get().good, silent);
    BannerFetch::Options options = TrustingTheTestAuthority();
    // The silent server never answers, so only this 300 ms limit ends the fetch.
    options.timeout = 300ms;
    const BannerFetch::Result result = BannerFetch::Fetch(BannerAt(server), options);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error, "");
}

TEST(BannerFetchThreads, WorkerReportsAndDestroyingCancels) {
    FakeHttpsServer good(TestCertificates::Get().good, Page("<html>banner</html>"));
    std::mutex lock;
    std::condition_variable done;
    std::optional<BannerFetch::Result> received;
    {
        // The callback runs on the worker thread, so it sets received under the lock and wakes the
        // waiting test.
        BannerFetch fetch(BannerAt(good), TrustingTheTestAuthority(), [&](BannerFetch::Result result) {
            std::lock_guard guard(lock);
            received = std::move(result);
            done.notify_all();
        });
        std::unique_lock guard(lock);
        // The object is destroyed only after the report arrives, at the closing brace below.
        ASSERT_TRUE(done.wait_for(guard, 60s, [&] { return received.has_value(); }));
    }
    ASSERT_TRUE(received->ok) << received->error;
    EXPECT_EQ(received->body, "<html>banner</html>");

    // A fetch still waiting for a silent server ends when its owner goes, without a report.
    FakeHttpsServer::Answer silentAnswer;
    silentAnswer.silent = true;
    FakeHttpsServer silent(TestCertificates::Get().good, silentAnswer);
    std::atomic<bool> reported{false};
    BannerFetch::Options patient = TrustingTheTestAuthority();
    // An hour-long timeout means only the object's destruction can end this fetch within the test.
    patient.timeout = std::chrono::hours(1);
    {
        BannerFetch fetch(BannerAt(silent), patient, [&](BannerFetch::Result) { reported = true; });
        // Waits up to 6000 x 10 ms for the request to arrive, so that the worker is blocked
        // mid-fetch when the object is destroyed.
        for (int i = 0; i < 6000 && silent.RequestLines().empty(); ++i) std::this_thread::sleep_for(10ms);
    }
    // Destruction ended the fetch without calling the callback.
    EXPECT_FALSE(reported.load());
}
