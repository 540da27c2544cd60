/*
 * Keeps a locked set of path keys. TryTake inserts a key and returns a Hold; when the Hold is
 * destroyed or assigned over, it erases that key and notifies the condition variable that
 * WaitUntilFree sleeps on. Wake notifies without freeing anything, so waiters check their stop
 * test again.
 */
#include "slots/FilesBeingWritten.h"

#include <filesystem>
#include <system_error>
#include <utility>

FilesBeingWritten::Hold::~Hold() { Release(); }

// The moved-from hold's owner becomes null, so its destructor frees nothing and the key is freed
// only once.
FilesBeingWritten::Hold::Hold(Hold&& other) noexcept
    : files(std::exchange(other.files, nullptr)), key(std::move(other.key)) {}

FilesBeingWritten::Hold& FilesBeingWritten::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // The key this hold had is freed before it takes the other's, so assigning over a live
        // hold never strands its claim.
        Release();
        files = std::exchange(other.files, nullptr);
        key = std::move(other.key);
    }
    return *this;
}

void FilesBeingWritten::Hold::Release() {
    // Nulling the owner before the call makes a second Release, such as the destructor after a
    // move, do nothing.
    if (files) std::exchange(files, nullptr)->Release(key);
}

// The folder is made canonical (it exists when its file is opened); the name stays as it is, so
// that a symbolic link in its place is still refused by the open and never followed here.
std::string FilesBeingWritten::Key(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path normal = fs::path(path).lexically_normal();
    std::error_code error;
    // While the folder does not exist, canonical fails and the lexically normal path is the key:
    // "a//b/./c" becomes "a/b/c".
    const fs::path folder = fs::canonical(normal.parent_path(), error);
    return error ? normal.string() : (folder / normal.filename()).string();
}

FilesBeingWritten::Hold FilesBeingWritten::TryTake(const std::string& path) {
    std::string key = Key(path);
    std::lock_guard guard(lock);
    // An insert of a key already present reports false, and the caller gets an empty hold.
    if (!held.insert(key).second) return {};
    return Hold(this, std::move(key));
}

bool FilesBeingWritten::IsHeld(const std::string& path) const {
    const std::string key = Key(path);
    std::lock_guard guard(lock);
    return held.count(key) != 0;
}

bool FilesBeingWritten::WaitUntilFree(const std::string& path, const std::function<bool()>& stopped) {
    const std::string key = Key(path);
    std::unique_lock guard(lock);
    ++waiting;
    // The predicate runs with the lock held, so `stopped` must not take this lock itself.
    released.wait(guard, [&] { return held.count(key) == 0 || stopped(); });
    --waiting;
    return held.count(key) == 0;
}

void FilesBeingWritten::Wake() {
    { std::lock_guard guard(lock); }
    released.notify_all();
}

int FilesBeingWritten::Waiting() const {
    std::lock_guard guard(lock);
    return waiting;
}

void FilesBeingWritten::Release(const std::string& key) {
    {
        std::lock_guard guard(lock);
        held.erase(key);
    }
    released.notify_all();
}
