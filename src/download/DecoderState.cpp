/*
 * Gathers decoded bytes in one growing buffer and writes them to the sink at each flush, either
 * appended or at a placed offset. New bytes are folded into a running CRC about every 16 KiB.
 * After a write failure sets status WriteFailed, every flush drops its bytes and returns false.
 * Held bytes stay in the buffer so that DropHeld can rewind over them.
 */
#include "download/DecoderState.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "download/Crc32.h"
#include "download/OutputName.h"
#include "store/Log.h"

namespace {
// Decoded bytes are written once a part is done, or when this much has gathered in a very
// large part: a typical part is one write.
constexpr size_t kFlushBytes = size_t(4) << 20;
constexpr size_t kMinBuffer = size_t(64) << 10;
}  // namespace

DecoderSetup DecoderSetup::ForAttachment(std::string subject, std::string dir, bool filenameIsSubject,
                                         OpenCallback open) {
    DecoderSetup setup;
    setup.subject = std::move(subject);
    setup.dir = std::move(dir);
    setup.nameCallback = [filenameIsSubject](const std::string& subject, std::string_view name, const std::string& dir) {
        return DecoderOutputName(subject, name, dir, filenameIsSubject);
    };
    setup.openCallback = std::move(open);
    return setup;
}

DecoderState::DecoderState(DecoderSetup setup) : setup(std::move(setup)) {}

void DecoderState::NameOutput(std::string_view name) {
    // The first name given wins; later names are ignored.
    if (outPath.empty() && setup.nameCallback) outPath = setup.nameCallback(setup.subject, name, setup.dir);
}

bool DecoderState::OpenOutput(const char* decoderName) {
    if (output) return true;
    Log("Opening outfile for %s: %s\n", decoderName, outPath.c_str());
    // With a name but no open callback, output stays null and the error may be empty.
    if (outPath.empty())
        error = "no usable file name";
    else if (setup.openCallback)
        output = setup.openCallback(outPath, error);
    if (!output) {
        Log("error opening outfile\n");
        if (!error.empty()) Log("%s\n", error.c_str());
        status = DecoderStatus::NoOutput;
        return false;
    }
    status = DecoderStatus::Decoding;
    return true;
}

char* DecoderState::MakeSpace(size_t bytes) {
    // Once 16 KiB have gathered since the last count, they are folded into the CRC, or only marked
    // as counted when no CRC runs.
    if (used - checksumFrom >= kChecksumChunk) {
        if (checksumOn)
            CountChecksum();
        else
            checksumFrom = used;  // nothing to count
    }
    if (used + bytes > capacity) {
        // Writes early only past 4 MiB and only when nothing is held, since held bytes must stay
        // in the buffer. Growth takes the largest of the need, double the capacity and 64 KiB. For
        // example, a 64 KiB buffer that runs out grows to 128 KiB.
        if (used >= kFlushBytes && holdFrom == kNotHeld) Flush();
        if (used + bytes > capacity) Grow(std::max({used + bytes, capacity * 2, kMinBuffer}));
    }
    return pending.get() + used;
}

void DecoderState::Reserve(size_t bytes) {
    const size_t wanted = used + bytes + kReserveSlack;
    if (wanted > capacity) Grow(std::max(wanted, kMinBuffer));
}

void DecoderState::Grow(size_t size) {
    auto larger = std::make_unique_for_overwrite<char[]>(size);
    if (used > 0) std::memcpy(larger.get(), pending.get(), used);
    pending = std::move(larger);
    capacity = size;
}

bool DecoderState::Flush() {
    // The CRC is taken before the buffer empties. placeAt advances by the flushed count even when
    // nothing is written, so later placements keep their offsets.
    CountChecksum();
    checksumFrom = 0;
    const size_t count = std::exchange(used, 0);
    const int64_t at = placeAt;
    if (placeAt >= 0) placeAt += static_cast<int64_t>(count);
    if (status == DecoderStatus::WriteFailed) return false;
    if (count == 0 || !output) return true;
    const std::string_view bytes(pending.get(), count);
    if (at >= 0 ? output->WriteAt(at, bytes) : output->Write(bytes)) return true;
    return WriteFailed("writing");
}

bool DecoderState::WriteFailed(const char* what) {
    status = DecoderStatus::WriteFailed;
    error = output->ErrorText();
    Log("error %s outfile: %s\n", what, error.c_str());
    return false;
}

bool DecoderState::SizeOutput(int64_t bytes) {
    // Gathered bytes are written first, so the resize comes after them.
    if (!Flush()) return false;
    if (!output) return true;
    return output->Resize(bytes) || WriteFailed("sizing");
}

bool DecoderState::PlaceFrom(int64_t offset) {
    // Gathered bytes go to the old place before the new offset takes effect.
    const bool written = Flush();
    placeAt = offset;
    return written;
}

void DecoderState::DropHeld() {
    if (holdFrom == kNotHeld) return;
    used = holdFrom;
    checksumFrom = std::min(checksumFrom, used);
    holdFrom = kNotHeld;
}

void DecoderState::StartChecksum() {
    checksumOn = true;
    checksum = 0;
    checksumFrom = used;
}

uint32_t DecoderState::Checksum() {
    CountChecksum();
    return checksum;
}

void DecoderState::CountChecksum() {
    if (!checksumOn || checksumFrom >= used) return;
    checksum = Crc32(checksum, pending.get() + checksumFrom, used - checksumFrom);
    checksumFrom = used;
}

bool DecoderState::CloseOutput() {
    // Without an output, this succeeds unless an earlier write failed. A close failure is recorded
    // only when no failure was recorded before, which keeps the first error.
    if (!output) return status != DecoderStatus::WriteFailed;
    Flush();
    const bool closed = output->Close();
    if (!closed && status != DecoderStatus::WriteFailed) WriteFailed("closing");
    output.reset();
    if (status == DecoderStatus::Decoding) status = DecoderStatus::Finished;
    return status == DecoderStatus::Finished;
}
