#pragma once
// Sample downloads for the benchmarks and the crash test: random bytes made fast, and the text
// of an NZB file that lists posted files. Free of any test framework.
#include <cstdint>
#include <string>

// `count` random bytes from `seed` (xorshift): fast enough for a gigabyte of samples.
std::string FastRandomBytes(size_t count, uint64_t seed);

// The text of an NZB file, written file by file, segment by segment.
class NzbWriter {
public:
    NzbWriter();
    // Starts the next file (ending the one before): its subject as the NZB gives it, posted to
    // one group.
    void AddFile(const std::string& subject, const std::string& group, const std::string& poster = "bench@example.com",
                 int64_t date = 1700000000);
    // A segment of the current file; the message id with its angle brackets.
    void AddSegment(int64_t bytes, int number, const std::string& messageId);
    // The whole file.
    std::string Text() const;

private:
    void EndFile();

    std::string text;
    bool fileOpen = false;
};
