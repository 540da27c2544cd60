/*
 * Builds the process's single TLS client context on first call through a function-local static, so
 * it is made once and thread-safely. A failed construction leaves the context null, with an error
 * text that connections report instead.
 */
#include "net/TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "store/Log.h"

TlsContext& TlsContext::Process() {
    static TlsContext instance;
    return instance;
}

TlsContext::TlsContext() {
    context = SSL_CTX_new(TLS_client_method());
    if (!context) {
        error = "TLS is not available: the TLS context could not be made";
        Log("SSL_CTX_new failed\n");
        return;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_LEGACY_SERVER_CONNECT);
    if (SSL_CTX_set_default_verify_paths(context) != 1) Log("The system CA store could not be loaded\n");
    // Empties the error queue the setup may have filled, so the first connection's error report
    // holds only its own errors.
    ERR_clear_error();
}

TlsContext::~TlsContext() {
    if (context) SSL_CTX_free(context);
}

bool TlsContext::TrustCertificates(const std::string& pemFile) {
    if (!context) return false;
    const bool loaded = SSL_CTX_load_verify_locations(context, pemFile.c_str(), nullptr) == 1;
    ERR_clear_error();
    return loaded;
}
