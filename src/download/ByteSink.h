#pragma once
// Where a decoder's bytes go: the output file, or in tests a sink that fails on purpose.
// Owned and used by one decoder on one download thread.
#include <string>
#include <string_view>

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes the bytes. False when they could not all be written; a sink that failed once stays
    // failed and drops whatever comes later.
    virtual bool Write(std::string_view bytes) = 0;
    // Ends the output. False when this or any earlier write failed: the file is incomplete.
    virtual bool Close() = 0;
    // What went wrong, for the log and the slot's status; empty while everything went well.
    virtual std::string ErrorText() const = 0;
};
