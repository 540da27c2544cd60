#pragma once
// A one-page HTTPS server on a loopback port for tests of the banner fetch: each connection gets
// the same scripted answer (status line, headers and body) after its request has been read, or
// none at all (a silent server). Every request line is recorded.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/TestCertificates.h"

typedef struct ssl_ctx_st SSL_CTX;

class FakeHttpsServer {
public:
    struct Answer {
        std::string status = "200 OK";
        std::string headers = "Content-Type: text/html\r\n";  // each ends with CR LF
        std::string body;
        bool silent = false;  // read the request, never answer
    };

    FakeHttpsServer(const CertificatePair& certificate, Answer answer);
    ~FakeHttpsServer();
    FakeHttpsServer(const FakeHttpsServer&) = delete;
    FakeHttpsServer& operator=(const FakeHttpsServer&) = delete;

    uint16_t port() const { return listenPort; }
    std::vector<std::string> RequestLines() const;

private:
    void Serve();
    void Respond(int socket);

    SSL_CTX* context = nullptr;
    Answer answer;
    int listener = -1;
    uint16_t listenPort = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    std::vector<std::string> requests;
    std::thread acceptor;
};
