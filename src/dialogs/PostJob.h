#pragma once
// The posting thread of the Post Message window. Start marks the job busy on the caller's (UI)
// thread before the thread starts, so a second Post! can never start a second post; the thread
// connects, posts, hands the outcome to `done` and becomes idle. Stop (and the destructor)
// cancels a post under way (its socket is shut down) and joins the thread; `done` is not called
// for a cancelled post, nor after Stop returns.
//
// Threads: Start, Busy, Status, Cancel, JoinBy and Stop on the UI thread; connect and done on
// the posting thread. The window's close stops a post in two steps: Cancel with the other
// sockets, JoinBy with the other threads.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/PostOutcome.h"
#include "slots/StatusText.h"
#include "threads/WorkerThread.h"

class CancelToken;

class PostJob {
public:
    // Connects (with its own retries and servers) and returns the logged-in stream, or null.
    // It writes its progress into `status`, attaches its stream to `cancel.Socket()` before
    // opening it, and gives up when `cancel` is cancelled.
    using Connect = std::function<std::unique_ptr<skstream>(StatusText& status, CancelToken& cancel)>;
    using Done = std::function<void(const PostOutcome& outcome)>;

    PostJob(Connect connect, Done done);
    ~PostJob();
    PostJob(const PostJob&) = delete;
    PostJob& operator=(const PostJob&) = delete;

    // Posts `wireArticle` (ArticleText's wire form). False, and nothing started, while busy.
    bool Start(std::string wireArticle);
    bool Busy() const { return thread.Running(); }
    // The status line: Connect's progress texts, then "Posting...". Empty before the first post.
    std::string Status() const { return status.Get(); }
    // Cancels a post under way (its socket is shut down) without waiting for it.
    void Cancel();
    // Waits for the posting thread to end, at most until `deadline`, and joins it. True when
    // no post runs any more.
    bool JoinBy(std::chrono::steady_clock::time_point deadline);
    void Stop();

private:
    void Run(const std::string& wireArticle, CancelToken& cancel);

    const Connect connect;
    const Done done;
    StatusText status;
    WorkerThread thread;
};
