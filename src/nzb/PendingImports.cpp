/*
 * Keeps the waiting imports in a list and mirrors the list to the file. Load reads the file into
 * the list once; Add and Done change the list and rewrite the whole file through Write. Every call
 * runs under one mutex, and ids come from one counter, so each entry gets its own id.
 */
#include "nzb/PendingImports.h"

#include <cstdio>
#include <cstring>

#include "store/AtomicFile.h"
#include "store/DataDir.h"
#include "store/Log.h"
#include "store/ReadWholeFile.h"

PendingImports::PendingImports(std::string path) : file(std::move(path)) {}

std::vector<PendingImports::Entry> PendingImports::Load() {
    std::lock_guard guard(lock);
    std::string contents;
    if (const int failure = ReadWholeFile(file, contents)) {
        Log("Waiting imports not read from %s: %s\n", file.c_str(), std::strerror(failure));
        return {};
    }
    // Each NUL ends a path; an empty piece between two NULs is skipped, and bytes after the last
    // NUL are not taken.
    for (size_t start = 0, end; (end = contents.find('\0', start)) != std::string::npos; start = end + 1)
        if (end > start) waiting.push_back({nextId++, contents.substr(start, end - start)});
    return waiting;
}

uint64_t PendingImports::Add(const std::string& path) {
    std::lock_guard guard(lock);
    waiting.push_back({nextId, path});
    Write();
    // The id is handed out only after Write has run with the path in the list.
    return nextId++;
}

void PendingImports::Done(uint64_t id) {
    std::lock_guard guard(lock);
    std::erase_if(waiting, [id](const Entry& entry) { return entry.id == id; });
    Write();
}

void PendingImports::Write() {
    if (waiting.empty()) {
        // With nothing waiting, the file is removed rather than written empty.
        std::remove(file.c_str());
        return;
    }
    std::string contents;
    for (const Entry& entry : waiting) contents += entry.path + '\0';
    std::string error;
    if (!WriteFileAtomically(file, contents, 0600, error)) Log("Waiting imports not kept: %s\n", error.c_str());
}

std::string PendingImportsPath() { return GetDataDir() + "Morlavintex-imports.pending"; }
