#pragma once
// The one TLS client context of the process. It is made at start-up (InitNetwork) or on first
// use, and kept for the life of the process; every TLS connection is made from it.
// TLS 1.2 is the minimum (1.3 allowed), the library's default ciphers, the system CA store,
// and the legacy-server-connect option for old servers. Whether a connection verifies the
// server's certificate is decided per connection (VerifyCertificates), not here.
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

class TlsContext {
public:
    // The process's context. Thread-safe.
    static TlsContext& Process();

    // The context, or null when it could not be made (then TLS connections fail with
    // Error() as their text).
    SSL_CTX* Get() const { return context; }
    const std::string& Error() const { return error; }

    // Trusts the certificates of a PEM file besides the system store. Call it before the
    // connections that need it are made. Tests use it for their own certificate authority.
    // False when the file could not be loaded.
    bool TrustCertificates(const std::string& pemFile);

    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

private:
    TlsContext();
    ~TlsContext();

    SSL_CTX* context = nullptr;
    std::string error;
};
