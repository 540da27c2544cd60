#pragma once
// The NZB files the program has taken to import (named on the command line, handed over by a
// later start, dropped on the window, chosen in Open NZB File) whose import has not run yet,
// kept in a file in the data folder. Imports wait as background work, which a close drops; a
// file that was taken is then imported at the next start, never lost.
//
// The file holds each path followed by a NUL byte (a path holds no NUL), oldest first, and is
// replaced whole on every change (WriteFileAtomically); it is removed once no import waits.
//
// Any thread; calls are serialised.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class PendingImports {
public:
    // An import that waits: `id` for Done.
    struct Entry {
        uint64_t id = 0;
        std::string path;
    };

    // `file` is where the waiting imports are kept (PendingImportsPath() for the program).
    explicit PendingImports(std::string file);

    // Reads what an earlier run left: its imports wait again, oldest first, and stay kept until
    // Done. At start-up, before any Add.
    std::vector<Entry> Load();
    // Keeps `path` as waiting for its import. The id for Done.
    uint64_t Add(const std::string& path);
    // The import has run (whatever it found): the path is no longer kept.
    void Done(uint64_t id);

private:
    void Write();  // the lock is held

    const std::string file;
    std::mutex lock;  // a leaf lock
    std::vector<Entry> waiting;
    uint64_t nextId = 1;
};

// Where the program keeps its waiting imports: the data folder's "Morlavintex-imports.pending".
std::string PendingImportsPath();
