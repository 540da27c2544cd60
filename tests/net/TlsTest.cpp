#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/TlsContext.h"
#include "net/skstream.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/TestCertificates.h"

namespace {
// A listening socket on a free loopback port, for peers that are not news servers; -1 on failure.
int LoopbackListener(uint16_t& port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

// A peer that takes one connection, reads (part of) the ClientHello, does `then` and hangs up.
std::thread PeerAfterHello(int listener, std::function<void(int connection)> then) {
    return std::thread([listener, then = std::move(then)] {
        const int connection = accept(listener, nullptr, nullptr);
        char hello[64];
        [[maybe_unused]] ssize_t got = recv(connection, hello, sizeof hello, 0);
        then(connection);
        close(connection);
    });
}

class Tls : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(TlsContext::Process().TrustCertificates(TestCertificates::Get().authority));
    }
    void TearDown() override { VerifyCertificates = 1; }

    static std::unique_ptr<FakeNntpServer> ServerWith(const CertificatePair& certificate) {
        FakeNntpServer::Options options;
        options.tls = true;
        options.certificate = certificate;
        return std::make_unique<FakeNntpServer>(options);
    }
};

TEST_F(Tls, GoodCertificatePasses) {
    auto server = ServerWith(TestCertificates::Get().good);
    for (const char* host : {"localhost", "127.0.0.1"}) {
        skstream stream;
        stream.open(host, server->port(), true);
        ASSERT_TRUE(stream.is_open()) << host << ": " << stream.lastError;
        EXPECT_EQ(stream.GetLine(1000), "200 Morlavintex test server ready\r");
        ASSERT_TRUE(stream.SendCommand("GROUP", "alt.none"));
        EXPECT_EQ(stream.GetLine(1000), "411 No such group alt.none\r");
    }
}

struct RefusedCase {
    const char* name;
    CertificatePair TestCertificates::*certificate;
    const char* reason;
};

TEST_F(Tls, UntrustedCertificatesAreRefusedWithTheirReason) {
    const RefusedCase cases[] = {
        {"wrong host", &TestCertificates::wrongHost, "hostname mismatch"},
        {"self-signed", &TestCertificates::selfSigned, "self-signed certificate"},
        {"expired", &TestCertificates::expired, "certificate has expired"},
    };
    for (const auto& c : cases) {
        auto server = ServerWith(TestCertificates::Get().*c.certificate);
        skstream stream;
        stream.open("localhost", server->port(), true);
        EXPECT_FALSE(stream.is_open()) << c.name;
        EXPECT_NE(stream.lastError.find(std::string("Certificate not trusted (") + c.reason + ")"), std::string::npos)
            << c.name << ": " << stream.lastError;
        EXPECT_NE(stream.lastError.find("SSL_connect: "), std::string::npos) << c.name;
    }
}

TEST_F(Tls, WithoutVerificationASelfSignedCertificatePasses) {
    VerifyCertificates = 0;
    auto server = ServerWith(TestCertificates::Get().selfSigned);
    skstream stream;
    stream.open("localhost", server->port(), true);
    ASSERT_TRUE(stream.is_open()) << stream.lastError;
    EXPECT_EQ(stream.GetLine(1000), "200 Morlavintex test server ready\r");
}

TEST_F(Tls, PlainServerFailsTheHandshake) {
    FakeNntpServer plain;
    skstream stream;
    stream.open("127.0.0.1", plain.port(), true);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(stream.lastError.rfind("SSL_connect: ", 0), 0u) << stream.lastError;
}

// A peer that hangs up during the handshake (a port that is not TLS, a proxy that drops it)
// leaves the library no error to report; the failure must still say why.
TEST_F(Tls, APeerThatHangsUpDuringTheHandshakeIsNamedAsTheReason) {
    uint16_t port = 0;
    const int listener = LoopbackListener(port);
    ASSERT_GE(listener, 0);
    std::thread peer = PeerAfterHello(listener, [](int) {});

    skstream stream;
    stream.open("127.0.0.1", port, true);
    peer.join();
    close(listener);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(stream.lastError.rfind("SSL_connect: ", 0), 0u) << stream.lastError;
    EXPECT_NE(stream.lastError.find("closed the connection"), std::string::npos) << stream.lastError;
}

// A peer that answers the handshake a byte at a time, each well inside the time-out, would hold
// the connect for hours (a 16 KB record at five bytes a second): the whole handshake gets
// SocketTimeout.
TEST_F(Tls, AHandshakeDrippedAByteAtATimeEndsInTime) {
    struct Restore {
        int64_t timeout = SocketTimeout;
        ~Restore() { SocketTimeout = timeout; }
    } restore;
    SocketTimeout = 1;
    uint16_t port = 0;
    const int listener = LoopbackListener(port);
    ASSERT_GE(listener, 0);
    std::thread peer = PeerAfterHello(listener, [](int connection) {
        // A handshake record of 16 KB announced, then its bytes one by one, until the client goes.
        const unsigned char header[] = {0x16, 0x03, 0x03, 0x40, 0x00};
        bool open = send(connection, header, sizeof header, MSG_NOSIGNAL) > 0;
        while (open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            open = send(connection, "A", 1, MSG_NOSIGNAL) > 0;
        }
    });

    skstream stream;
    stream.open("127.0.0.1", port, true);
    EXPECT_FALSE(stream.is_open());
    EXPECT_NE(stream.lastError.find("did not answer the TLS handshake in time"), std::string::npos) << stream.lastError;
    peer.join();
    close(listener);
}
}  // namespace
