/*
 * Performs one HTTPS GET with libcurl and turns every outcome into a Result holding either the
 * body or an error text. The static Fetch does the work on the caller's thread. A Transfer on its
 * stack carries the size limit, the received body and the cancel flag to the write and progress
 * callbacks. The constructor runs Fetch on the worker with the member flag as its cancel, and the
 * destructor joins that worker, so the flag outlives the transfer.
 */
#include "dialogs/BannerFetch.h"

#include <curl/curl.h>

#include <mutex>

#include "store/BuildNumber.h"

namespace {
// Both callbacks reach this through their user pointer. It lives on Fetch's stack for the whole
// perform.
struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t Receive(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    // The limit is checked before appending, so the body never passes maxBytes. For example, with
    // 65536 bytes allowed and 65000 held, a 1000-byte chunk is refused.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with an error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(context);
    // A nonzero return makes libcurl abort the transfer. Without a flag it never aborts.
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    // The global init runs once per process, however many threads reach Fetch first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

BannerFetch::Result BannerFetch::Fetch(const std::string& url, const Options& options, const std::atomic<bool>* cancel) {
    InitCurlOnce();
    Result result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the transfer could not be set up";
        return result;
    }
    Transfer transfer;
    transfer.maxBytes = options.maxBytes;
    transfer.cancel = cancel;
    // Zeroed, so an empty first byte later means libcurl wrote no detail.
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string agent = "Morlavintex/" + FormatBuildNumber(BuildNumber());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only https is allowed and redirects are not followed, so the request cannot move to another
    // scheme or host.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes libcurl check that the certificate names the host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!options.authorities.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.authorities.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    // Rejects a response whose announced size is too large before its body arrives; Receive
    // catches the rest.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    // Keeps libcurl from using signals for its timeouts, which matters when it runs off the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks are off by default; turning them on lets Progress poll the cancel flag.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // The response code is read before cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // A refused chunk also makes perform fail, so size is checked first and its message wins over
    // libcurl's text. The status is compared with 200 only after a clean transfer, so a 404 with a
    // body still fails.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.error = "the page is larger than " + std::to_string(options.maxBytes / 1024) + " KB";
    else if (code != CURLE_OK)
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    else if (status != 200)
        result.error = "the server answered " + std::to_string(status);
    else {
        result.ok = true;
        result.body = std::move(transfer.body);
    }
    return result;
}

BannerFetch::BannerFetch(std::string url, Options options, std::function<void(Result)> done) {
    worker.Start(
        [this, url = std::move(url), options = std::move(options), done = std::move(done)] {
            // The member flag is passed as the cancel, so setting it reaches the transfer through
            // Progress.
            Result result = Fetch(url, options, &cancelled);
            // A result that arrives after cancellation is not delivered.
            if (!cancelled.load() && done) done(std::move(result));
        },
        [this] { cancelled = true; });
}

BannerFetch::~BannerFetch() {
    // The worker was started with a stop function that sets the flag. Joining afterwards keeps
    // this object alive for as long as the thread's lambda uses it.
    worker.Stop(WorkerThread::StopReason::Closing);
    worker.Join();
}
