#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "net/TlsContext.h"
#include "net/skstream.h"
#include "store/ProcessSettings.h"
#include "support/FakeNntpServer.h"
#include "support/TestCertificates.h"

namespace {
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
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t size = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    std::thread peer([listener] {
        const int connection = accept(listener, nullptr, nullptr);
        char hello[64];
        [[maybe_unused]] ssize_t got = recv(connection, hello, sizeof hello, 0);  // part of the ClientHello
        close(connection);
    });

    skstream stream;
    stream.open("127.0.0.1", ntohs(address.sin_port), true);
    peer.join();
    close(listener);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(stream.lastError.rfind("SSL_connect: ", 0), 0u) << stream.lastError;
    EXPECT_NE(stream.lastError.find("closed the connection"), std::string::npos) << stream.lastError;
}
}  // namespace
