/*
 * Keeps news server passwords in the Secret Service through libsecret's synchronous calls, each
 * under one mutex and each bounded by a Deadline whose watchdog thread cancels the call after its
 * time-out. A three-state flag records whether the service answers. The first operation probes it
 * with the probe time-out, and any failed call moves it to Unavailable for the rest of the run.
 * After that, every operation returns its failure value at once. Passwords are matched by the
 * schema's host, port and user attributes.
 */
#include "store/SecretServiceStore.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <string>

#include "store/Log.h"
#include "threads/WorkerThread.h"

namespace {
// Items are matched on these three attributes; the null-named entry ends the attribute list.
const SecretSchema kPasswordSchema = {
    "org.ostrawendel.Morlavintex",
    SECRET_SCHEMA_NONE,
    {
        {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
        {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// A cancellable that cancels itself when the call it guards takes longer than the time-out.
// libsecret's calls block on D-Bus, which may wait far longer for a bus that never answers.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds timeout) : cancellable(g_cancellable_new()) {
        // Finish is given as the watchdog's stop, so stopping it wakes the waiting work before the
        // time-out, and a call that returned in time is not cancelled.
        watchdog.Start([this, timeout] { CancelUnlessFinishedWithin(timeout); }, [this] { Finish(); });
    }
    ~Deadline() {
        // Stopping and joining before the unref keeps the watchdog from cancelling a freed
        // cancellable.
        watchdog.Stop(WorkerThread::StopReason::Cancelled);
        watchdog.Join();
        g_object_unref(cancellable);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* get() const { return cancellable; }

private:
    // The watchdog's work.
    void CancelUnlessFinishedWithin(std::chrono::milliseconds timeout) {
        std::unique_lock guard(lock);
        // wait_for with a predicate returns false only when the time-out passed with finished
        // still unset; a spurious wake just waits again.
        if (!wake.wait_for(guard, timeout, [this] { return finished; })) g_cancellable_cancel(cancellable);
    }
    // The watchdog's stop: the call has returned.
    void Finish() {
        {
            std::lock_guard guard(lock);
            // Set under the lock so the watchdog cannot miss it between its check and its wait.
            finished = true;
        }
        wake.notify_one();
    }

    GCancellable* cancellable;
    std::mutex lock;
    std::condition_variable wake;
    bool finished = false;
    WorkerThread watchdog;
};

// Takes the error of a failed call; true when there was one.
bool Failed(GError* error) {
    if (!error) return false;
    g_error_free(error);
    return true;
}
}  // namespace

SecretServiceStore::SecretServiceStore(std::chrono::milliseconds probe, std::chrono::milliseconds call)
    : probeTimeout(probe), callTimeout(call) {}

bool SecretServiceStore::Available() {
    std::lock_guard guard(lock);
    return Answering();
}

// Runs with lock held by its caller, and probes the service only while the state is Unknown.
bool SecretServiceStore::Answering() {
    if (state == State::Unknown) {
        Deadline deadline(probeTimeout);
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.get(), &error);
        // Only whether the service could be reached matters, so the reference is dropped at once.
        if (service) g_object_unref(service);
        if (Failed(error) || !service)
            GiveUp();
        else
            state = State::Answering;
    }
    return state == State::Answering;
}

void SecretServiceStore::GiveUp() {
    // Logs only on the first change to Unavailable, so repeated failures do not repeat the
    // message.
    if (state != State::Unavailable)
        Log("No keyring available: news server passwords stay scrambled in the settings file.\n");
    state = State::Unavailable;
}

std::optional<std::string> SecretServiceStore::Lookup(const PasswordKey& key) {
    std::lock_guard guard(lock);
    if (!Answering()) return std::nullopt;
    Deadline deadline(callTimeout);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&kPasswordSchema, deadline.get(), &error, "host", key.host.c_str(),
                                               "port", static_cast<gint>(key.port), "user", key.user.c_str(), nullptr);
    if (Failed(error)) {
        GiveUp();
        return std::nullopt;
    }
    // No error and no result means nothing is saved for the key, and the store stays answering.
    if (!found) return std::nullopt;
    std::string password(found);
    secret_password_free(found);  // wipes the copy
    return password;
}

bool SecretServiceStore::Save(const PasswordKey& key, const std::string& password) {
    std::lock_guard guard(lock);
    if (!Answering()) return false;
    Deadline deadline(callTimeout);
    GError* error = nullptr;
    const std::string label = "Morlavintex news server " + key.host;
    const gboolean saved = secret_password_store_sync(&kPasswordSchema, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                      password.c_str(), deadline.get(), &error, "host",
                                                      key.host.c_str(), "port", static_cast<gint>(key.port),
                                                      "user", key.user.c_str(), nullptr);
    // A false result without an error is also taken as a failure of the store.
    if (Failed(error) || !saved) {
        GiveUp();
        return false;
    }
    return true;
}

bool SecretServiceStore::Remove(const PasswordKey& key) {
    std::lock_guard guard(lock);
    if (!Answering()) return false;
    Deadline deadline(callTimeout);
    GError* error = nullptr;
    // The result only tells whether something was removed; with no error, a key with nothing saved
    // still counts as success.
    secret_password_clear_sync(&kPasswordSchema, deadline.get(), &error, "host", key.host.c_str(), "port",
                               static_cast<gint>(key.port), "user", key.user.c_str(), nullptr);
    if (Failed(error)) {
        GiveUp();
        return false;
    }
    return true;
}

std::vector<PasswordKey> SecretServiceStore::Keys() {
    std::lock_guard guard(lock);
    if (!Answering()) return {};
    Deadline deadline(callTimeout);
    GError* error = nullptr;
    // With no attributes given, the search returns every item stored under the schema.
    GList* items = secret_password_search_sync(&kPasswordSchema, SECRET_SEARCH_ALL, deadline.get(), &error, nullptr);
    if (Failed(error)) {
        GiveUp();
        return {};
    }
    std::vector<PasswordKey> keys;
    for (GList* item = items; item; item = item->next) {
        GHashTable* attributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(item->data));
        const auto text = [attributes](const char* name) {
            const auto* value = static_cast<const char*>(g_hash_table_lookup(attributes, name));
            return std::string(value ? value : "");
        };
        // A missing attribute reads as empty text, and a missing or non-numeric port becomes 0
        // through atoi.
        keys.push_back(PasswordKey{text("host"), static_cast<int32_t>(std::atoi(text("port").c_str())), text("user")});
        // The attribute table is released once the key's texts are copied out of it.
        g_hash_table_unref(attributes);
    }
    // Frees the list and drops each item's reference.
    g_list_free_full(items, g_object_unref);
    return keys;
}
