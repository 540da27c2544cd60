#pragma once
// Fetching the About box's banner page: one HTTPS GET on a worker thread, with the server's
// certificate and host name verified, within 10 seconds and 64 KB, following no redirect.
// Anything but a complete "200" answer is a failure; nothing fetched is ever run.
//
// The owner (the About box, UI thread) makes it and may destroy it at any time: the destructor
// cancels the transfer and waits for the worker, which ends within a second.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "threads/WorkerThread.h"

class BannerFetch {
public:
    struct Options {
        std::chrono::milliseconds timeout{10000};  // the whole transfer
        size_t maxBytes = 64 * 1024;
        // A PEM file of trusted authorities instead of the system's (tests); empty: the system's.
        std::string authorities;
    };

    struct Result {
        bool ok = false;
        std::string body;   // the page, when ok
        std::string error;  // why not, otherwise
    };

    // Fetches `url` on the calling thread. `cancel`, when set, ends the transfer early.
    static Result Fetch(const std::string& url, const Options& options, const std::atomic<bool>* cancel = nullptr);

    // Starts the fetch on a worker; `done` is called there with the result, unless cancelled.
    BannerFetch(std::string url, Options options, std::function<void(Result)> done);
    ~BannerFetch();
    BannerFetch(const BannerFetch&) = delete;
    BannerFetch& operator=(const BannerFetch&) = delete;

private:
    std::atomic<bool> cancelled{false};
    WorkerThread worker;
};
