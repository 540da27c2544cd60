/*
 * Configures each TLS client session's verification mode and the name or address its certificate
 * must match. After a failed handshake, it turns the verify result into a readable refusal.
 */
#include "net/TlsVerification.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "store/ProcessSettings.h"

namespace {
bool IsAddressLiteral(const std::string& host) {
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}
}  // namespace

bool PrepareTlsClient(SSL* tls, const std::string& host) {
    const bool verify = VerifyCertificates.load(std::memory_order_relaxed) != 0;
    SSL_set_verify(tls, verify ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, nullptr);
    // An IPv4 or IPv6 literal is matched against the certificate's IP entries and gets no SNI,
    // since SNI carries host names only.
    if (IsAddressLiteral(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), host.c_str());
    } else {
        SSL_set1_host(tls, host.c_str());
        SSL_set_tlsext_host_name(tls, host.c_str());
    }
    return verify;
}

std::string CertificateRefusal(SSL* tls, bool verified) {
    const long verdict = SSL_get_verify_result(tls);
    if (!verified || verdict == X509_V_OK) return {};
    return std::string("Certificate not trusted (") + X509_verify_cert_error_string(verdict) + ")";
}
