#pragma once
// The first half of the single-instance kit: an flock() lock file in a private folder. The process
// that holds the lock is the running instance; every later start finds it held and hands its
// command line over (InstanceHandOver.h) to the socket that the holder listens on
// (InstanceListener.h). The lock is taken before the databases open and held until the process
// ends, so two processes never work on the same files.
//
// Used by the UI thread during start-up only.
#include <string>

class InstanceLock {
public:
    enum class Result { Acquired, HeldByOther, Failed };

    // `folder` holds the lock file and the hand-over socket; it ends with "/".
    explicit InstanceLock(std::string folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // $XDG_RUNTIME_DIR/morlavintex/ when XDG_RUNTIME_DIR is an absolute path, else
    // /tmp/morlavintex-<uid>/. Creates nothing.
    static std::string DefaultFolder();

    // Creates the folder (mode 0700) when missing and takes the lock without waiting. Failed when
    // the folder cannot be made, is not a folder of this user with mode 0700, or the lock file
    // cannot be opened; error() then says why.
    Result Acquire();

    const std::string& folder() const { return folderPath; }
    std::string SocketPath() const { return folderPath + "instance.sock"; }
    const std::string& error() const { return lastError; }

private:
    bool PrepareFolder();

    std::string folderPath;
    std::string lastError;
    int lockFd = -1;
};
