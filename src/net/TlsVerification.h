#pragma once
// The checks every TLS client connection makes of its server, in one place: the certificate
// chain against the trusted authorities (unless VerifyCertificates is off), and the host name
// (or address) the certificate must name, with SNI for names.
#include <string>

typedef struct ssl_st SSL;

// Sets a new client session up for `host`. Returns whether the certificate will be verified.
bool PrepareTlsClient(SSL* tls, const std::string& host);

// After a failed handshake: "Certificate not trusted (<reason>)" when verification refused the
// certificate, else empty.
std::string CertificateRefusal(SSL* tls, bool verified);
