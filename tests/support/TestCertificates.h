#pragma once
// Certificates for TLS tests, made once per test process with the `openssl` command in a
// temporary folder: a test certificate authority and, for the host "localhost" (and 127.0.0.1),
// a good server certificate, one for another host name, a self-signed one and an expired one
// (all but the self-signed one issued by the test authority).
#include <string>

struct CertificatePair {
    std::string certificate;  // PEM file
    std::string key;          // PEM file
};

class TestCertificates {
public:
    // Made on first use; throws std::runtime_error when openssl fails.
    static const TestCertificates& Get();

    std::string authority;  // the test CA's certificate (PEM), to be trusted by clients
    CertificatePair good;
    CertificatePair wrongHost;
    CertificatePair selfSigned;
    CertificatePair expired;

private:
    TestCertificates();
};
