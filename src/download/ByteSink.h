#pragma once
// Where a decoder's bytes go: the output file, or in tests a sink that fails on purpose.
// Owned and used by one decoder on one download thread.
#include <cstdint>
#include <string>
#include <string_view>

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes the bytes, after the ones taken before. False when they could not all be written; a
    // sink that failed once stays failed and drops whatever comes later.
    virtual bool Write(std::string_view bytes) = 0;
    // Takes the bytes at `offset` (from 0) of the output, whatever was written before; bytes
    // never written read as zero. For encodings that say where each part belongs (yEnc), so that
    // a part that is missing leaves a gap of its own length. Failure as for Write.
    virtual bool WriteAt(int64_t offset, std::string_view bytes) = 0;
    // Makes the output `size` bytes long: cut, or grown with zero bytes that take no disk space
    // where the file system allows. Failure as for Write.
    virtual bool Resize(int64_t size) = 0;
    // Ends the output. False when this or any earlier write failed: the file is incomplete.
    virtual bool Close() = 0;
    // What went wrong, for the log and the slot's status; empty while everything went well.
    virtual std::string ErrorText() const = 0;
};
