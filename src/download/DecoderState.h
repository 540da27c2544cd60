#pragma once
// What the three decoders share while they decode one attachment: the lines of the current
// part and where they are in them, the naming and opening of the output file, and the decoded
// bytes on their way to it. One state per decoder per attachment, owned by its decoder and
// used only on that attachment's download thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "download/ByteSink.h"
#include "download/PartLines.h"

// Turns a name found in the data into the output path; "" when the name is refused.
using NameCallback =
    std::function<std::string(const std::string& subject, std::string_view name, const std::string& dir)>;
// Opens the output under path (which it may change, to claim a free name); null on failure,
// with the reason in error.
using OpenCallback = std::function<std::unique_ptr<ByteSink>(std::string& path, std::string& error)>;

// How the driver sets a decoder up for one attachment. Copyable: each decoder tried gets one.
// The decoder never opens a file itself: it asks `openCallback`, which the download code
// installs (DownloadOutput), for the sink its bytes go to.
struct DecoderSetup {
    std::string subject;  // the attachment's subject text
    std::string dir;      // its download directory
    NameCallback nameCallback;
    OpenCallback openCallback;
    // The largest file an encoding that announces its size (yEnc) may make; a header that
    // announces more, or places a part beyond it, is not believed. Files are made at their full
    // size at once (sparse where the file system allows), so this bounds what a hostile header
    // can ask of the disk. Far above any file posted to Usenet; the driver may set the bound
    // lower from what it knows of the attachment.
    int64_t maxFileBytes = kMaxFileBytes;
    static constexpr int64_t kMaxFileBytes = int64_t(1) << 40;

    // DecoderOutputName for names (after the subject with filenameIsSubject), and `open` for
    // the output.
    static DecoderSetup ForAttachment(std::string subject, std::string dir, bool filenameIsSubject, OpenCallback open);
};

enum class DecoderStatus {
    NotFound,     // no header of this encoding seen yet: nothing decoded
    NoOutput,     // the name was refused or the file could not be created
    Decoding,     // the file is open and everything so far was written
    WriteFailed,  // a write or the close failed (a full disk): the file is incomplete
    Finished,     // closed after the last part with every byte written
};

class DecoderState {
public:
    explicit DecoderState(DecoderSetup setup);

    // --- lines of the current part ---
    void StartPart(const PartLines& partLines) {
        lines = &partLines;
        lineIndex = 0;
    }
    // The next line of the part; false when none is left.
    bool NextLine(std::string_view& line) {
        if (!lines || lineIndex >= lines->size()) return false;
        line = (*lines)[lineIndex++];
        return true;
    }

    // --- the output file ---
    // Names the output from a name found in the data, unless it has been named already.
    void NameOutput(std::string_view name);
    // Opens the named output unless it is open. Logs "Opening outfile for <decoder>: <path>".
    // False (status NoOutput) when there is no usable name or the file cannot be made.
    bool OpenOutput(const char* decoderName);
    bool OutputIsOpen() const { return output != nullptr; }

    // --- decoded bytes, gathered and written in large blocks ---
    // Room for `bytes` more decoded bytes; Commit says how many were filled. Called for every
    // line: the common case is inline.
    char* Space(size_t bytes) {
        if (used + bytes <= capacity && used - checksumFrom < kChecksumChunk) return pending.get() + used;
        return MakeSpace(bytes);
    }
    // Room for `bytes` more decoded bytes at once (and a little over, for the decoders' block
    // stores), so that a part decodes without the buffer growing and being copied on the way.
    void Reserve(size_t bytes);
    static constexpr size_t kReserveSlack = 256;
    void Commit(size_t bytes) { used += bytes; }
    void Put(char byte) {
        *Space(1) = byte;
        ++used;
    }
    // Writes what is gathered. False once any write has failed.
    bool Flush();

    // --- placing the bytes (yEnc says where each part belongs) ---
    // Writes what is gathered, then makes the open output `bytes` long. False (status
    // WriteFailed) when either fails.
    bool SizeOutput(int64_t bytes);
    // Writes what is gathered, then places the bytes gathered from now on at `offset` and on,
    // one after the other. Until the first call, bytes are simply appended.
    bool PlaceFrom(int64_t offset);

    // --- holding a section back until it is judged ---
    // The bytes gathered from now on are not written, however many gather, until KeepHeld (they
    // are then written as usual) or DropHeld (they are forgotten, never written).
    void Hold() { holdFrom = used; }
    void KeepHeld() { holdFrom = kNotHeld; }
    void DropHeld();

    // --- CRC-32 of the gathered bytes ---
    // Starts a CRC over the bytes gathered from now on.
    void StartChecksum();
    // The CRC of every byte gathered since StartChecksum.
    uint32_t Checksum();
    // Flushes and closes the output, when one is open. False when anything failed.
    bool CloseOutput();

    DecoderSetup setup;
    std::string outPath;  // empty until the data named the file
    DecoderStatus status = DecoderStatus::NotFound;
    std::string error;    // why the output failed, for the log and the status text

private:
    const PartLines* lines = nullptr;
    size_t lineIndex = 0;
    std::unique_ptr<ByteSink> output;
    // Sets status WriteFailed with the sink's reason and logs it; returns false.
    bool WriteFailed(const char* what);
    // Folds the gathered bytes not yet counted into the running CRC.
    void CountChecksum();
    // Moves the gathered bytes into a buffer of `size` bytes.
    void Grow(size_t size);
    // Space when the buffer is short, or when the CRC is due: it is taken a few KB at a time,
    // while the bytes just decoded are still in the cache.
    char* MakeSpace(size_t bytes);
    static constexpr size_t kChecksumChunk = size_t(16) << 10;

    // Decoded bytes not yet written. Grown without filling the new room: only what is written
    // into it takes memory.
    std::unique_ptr<char[]> pending;
    size_t capacity = 0;
    size_t used = 0;
    int64_t placeAt = -1;       // where pending[0] goes in the output; -1: appended
    bool checksumOn = false;
    uint32_t checksum = 0;
    size_t checksumFrom = 0;    // pending[checksumFrom, used) are not in the CRC yet
    static constexpr size_t kNotHeld = SIZE_MAX;
    size_t holdFrom = kNotHeld;  // pending[holdFrom, used) are held back
};
