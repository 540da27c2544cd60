#pragma once
// The files that downloads are writing now, by path, so that one file never has two writers:
// two queue rows whose data name the same file, on two slots at once, would otherwise write
// their parts into it by turns. A download holds its file's path from the moment it opens the
// file until it has closed it; another download that would write the same path waits until then.
//
// The run state holds one for all slots. Any thread; each call is one step under a leaf lock,
// and a wait holds no other lock.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>

class FilesBeingWritten {
public:
    // A hold on one path; the path is free again when the hold goes. Empty when default-made or
    // moved from.
    class Hold {
    public:
        Hold() = default;
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        explicit operator bool() const { return files != nullptr; }

    private:
        friend class FilesBeingWritten;
        Hold(FilesBeingWritten* owner, std::string heldKey) : files(owner), key(std::move(heldKey)) {}
        void Release();

        FilesBeingWritten* files = nullptr;
        std::string key;
    };

    // Takes the path for the caller's writes; an empty hold when another holder has it.
    Hold TryTake(const std::string& path);
    // Someone holds the path.
    bool IsHeld(const std::string& path) const;
    // Waits until no one holds the path, or `stopped` turns true (checked whenever a hold goes
    // or Wake is called). True when the path is free.
    bool WaitUntilFree(const std::string& path, const std::function<bool()>& stopped);
    // Makes waiting callers check their stop condition again (stop, close).
    void Wake();
    // How many callers wait now.
    int Waiting() const;

    // One path, one key: the same file named with "//", "." or "..", or through a symbolic link
    // to its folder, is held under one key.
    static std::string Key(const std::string& path);

private:
    void Release(const std::string& key);

    mutable std::mutex lock;
    std::condition_variable released;
    std::set<std::string> held;  // the keys of the paths being written
    int waiting = 0;
};
