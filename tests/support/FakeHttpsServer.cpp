/*
 * Runs a TLS listener on a free loopback port and answers each connection with one fixed HTTP
 * response. The constructor loads the certificate, binds, learns the port and starts the acceptor
 * thread. Serve hands each accepted socket to Respond, one at a time. Respond records the request
 * line under the mutex that RequestLines also takes, then replies or stays silent. The
 * destructor's stop flag is checked by both Serve and the silent read loop.
 */
#include "support/FakeHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "net/NetworkInit.h"

FakeHttpsServer::FakeHttpsServer(const CertificatePair& certificate, struct Answer reply) : answer(std::move(reply)) {
    InitNetwork();  // a client that hangs up must not end the test with SIGPIPE
    context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_chain_file(context, certificate.certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, certificate.key.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("FakeHttpsServer: the certificate could not be loaded");
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 in the zeroed address lets the kernel choose a free port, and getsockname writes the
    // chosen one back into address.
    socklen_t size = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("FakeHttpsServer: cannot listen on loopback");
    listenPort = ntohs(address.sin_port);
    acceptor = std::thread([this] { Serve(); });
}

FakeHttpsServer::~FakeHttpsServer() {
    stopping = true;
    ::shutdown(listener, SHUT_RDWR);
    // Serve checks the flag at least once per 100 ms poll time-out, so join returns once the
    // current connection is done.
    acceptor.join();
    ::close(listener);
    SSL_CTX_free(context);
}

std::vector<std::string> FakeHttpsServer::RequestLines() const {
    std::lock_guard guard(lock);
    return requests;
}

// One connection at a time is enough for one client.
void FakeHttpsServer::Serve() {
    while (!stopping) {
        pollfd watch{listener, POLLIN, 0};
        if (poll(&watch, 1, 100) <= 0) continue;
        const int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        Respond(socket);
        ::close(socket);
        // The OpenSSL error queue belongs to the thread, so clearing it keeps one connection's
        // failures out of the next.
        ERR_clear_error();
    }
}

void FakeHttpsServer::Respond(int socket) {
    timeval limit{2, 0};  // a client that goes quiet must not hold the server
    // The receive time-out also makes SSL_read in the silent loop return regularly with EAGAIN,
    // which lets that loop see the stop flag.
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* tls = SSL_new(context);
    SSL_set_fd(tls, socket);
    if (SSL_accept(tls) == 1) {
        std::string request;
        char chunk[4096];
        // Reading stops at the blank line that ends the headers, at 64 KB, or at a failed read; a
        // request body is not awaited.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int received = SSL_read(tls, chunk, sizeof chunk);
            if (received <= 0) break;
            request.append(chunk, static_cast<size_t>(received));
        }
        {
            std::lock_guard guard(lock);
            // Only the first line is kept, e.g. "GET / HTTP/1.1"; if the text has no CR LF, the
            // whole received text is recorded.
            requests.push_back(request.substr(0, request.find("\r\n")));
        }
        if (answer.silent) {
            for (;;) {  // until the client goes, or the server stops
                const int received = SSL_read(tls, chunk, sizeof chunk);
                if (received > 0 || (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !stopping)) continue;
                break;
            }
        } else {
            // Content-Length comes from the body and Connection: close is always appended, so the
            // scripted headers need not give them.
            const std::string reply = "HTTP/1.1 " + answer.status + "\r\n" + answer.headers + "Content-Length: " +
                                      std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
            SSL_write(tls, reply.data(), static_cast<int>(reply.size()));
            SSL_shutdown(tls);
        }
    }
    SSL_free(tls);
}
