/*
 * Runs one post on a worker thread. Start gives the article and a fresh cancel token to the
 * thread, and the second callback cancels that token. Run connects, posts and reports through
 * done. Stop cancels and joins, so the destructor never outlives a running post.
 */
#include "dialogs/PostJob.h"

#include "dialogs/CancelToken.h"
#include "dialogs/MessageDialogTexts.h"
#include "net/PostArticle.h"
#include "net/skstream.h"
#include "store/Log.h"

PostJob::PostJob(Connect connectTo, Done whenDone) : connect(std::move(connectTo)), done(std::move(whenDone)) {}

PostJob::~PostJob() { Stop(); }

bool PostJob::Start(std::string wireArticle) {
    if (thread.Running()) return false;
    // Shared so that both callbacks keep the same token alive for as long as either runs.
    auto cancel = std::make_shared<CancelToken>();
    thread.Start([this, article = std::move(wireArticle), cancel] { Run(article, *cancel); },
                 [cancel] { cancel->Cancel(); });
    return true;
}

void PostJob::Run(const std::string& wireArticle, CancelToken& token) {
    PostOutcome outcome;
    if (std::unique_ptr<skstream> stream = connect(status, token)) {
        Log("Connected!\n");
        status.Set(kPostingStatus);
        outcome = PostOutcome::From(PostArticle(*stream, wireArticle));
    }
    // A cancelled post reports nothing, even one that finished, so done never reaches a closing
    // window.
    if (token.Cancelled()) return;
    if (done) done(outcome);
}

void PostJob::Cancel() { thread.Stop(WorkerThread::StopReason::Cancelled); }

bool PostJob::JoinBy(std::chrono::steady_clock::time_point deadline) { return thread.JoinBy(deadline); }

void PostJob::Stop() {
    Cancel();
    thread.Join();
}
