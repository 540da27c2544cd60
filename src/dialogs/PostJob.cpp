#include "dialogs/PostJob.h"

#include "dialogs/CancelToken.h"
#include "dialogs/MessageDialogTexts.h"
#include "net/PostArticle.h"
#include "net/skstream.h"
#include "store/Log.h"
#include "store/ThreadSignalStack.h"

PostJob::PostJob(Connect connectTo, Done whenDone) : connect(std::move(connectTo)), done(std::move(whenDone)) {}

PostJob::~PostJob() { Stop(); }

bool PostJob::Start(std::string wireArticle) {
    if (busy.exchange(true)) return false;
    if (thread.joinable()) thread.join();  // the last post has ended: its thread is on its way out
    cancel = std::make_shared<CancelToken>();
    thread = std::thread([this, article = std::move(wireArticle), token = cancel] {
        ThreadSignalStack::Register();
        Run(article, *token);
        {
            std::lock_guard guard(endLock);
            busy.store(false);
        }
        ended.notify_all();
    });
    return true;
}

void PostJob::Run(const std::string& wireArticle, CancelToken& token) {
    PostOutcome outcome;
    if (std::unique_ptr<skstream> stream = connect(status, token)) {
        Log("Connected!\n");
        status.Set(kPostingStatus);
        outcome = PostOutcome::From(PostArticle(*stream, wireArticle));
    }
    if (token.Cancelled()) return;
    if (done) done(outcome);
}

void PostJob::Cancel() {
    if (cancel) cancel->Cancel();
}

bool PostJob::JoinBy(std::chrono::steady_clock::time_point deadline) {
    {
        std::unique_lock guard(endLock);
        if (!ended.wait_until(guard, deadline, [this] { return !busy.load(); })) return false;
    }
    if (thread.joinable()) thread.join();
    return true;
}

void PostJob::Stop() {
    Cancel();
    if (thread.joinable()) thread.join();
}
