#include "download/DecoderState.h"

#include <algorithm>
#include <utility>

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
    if (outPath.empty() && setup.nameCallback) outPath = setup.nameCallback(setup.subject, name, setup.dir);
}

bool DecoderState::OpenOutput(const char* decoderName) {
    if (output) return true;
    Log("Opening outfile for %s: %s\n", decoderName, outPath.c_str());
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

char* DecoderState::Space(size_t bytes) {
    if (used + bytes > pending.size()) {
        if (used >= kFlushBytes) Flush();
        if (used + bytes > pending.size()) pending.resize(std::max({used + bytes, pending.size() * 2, kMinBuffer}));
    }
    return pending.data() + used;
}

bool DecoderState::Flush() {
    const size_t count = std::exchange(used, 0);
    if (status == DecoderStatus::WriteFailed) return false;
    if (count == 0 || !output) return true;
    if (output->Write(std::string_view(pending.data(), count))) return true;
    status = DecoderStatus::WriteFailed;
    error = output->ErrorText();
    Log("error writing outfile: %s\n", error.c_str());
    return false;
}

bool DecoderState::CloseOutput() {
    if (!output) return status != DecoderStatus::WriteFailed;
    Flush();
    const bool closed = output->Close();
    if (!closed && status != DecoderStatus::WriteFailed) {
        status = DecoderStatus::WriteFailed;
        error = output->ErrorText();
        Log("error closing outfile: %s\n", error.c_str());
    }
    output.reset();
    if (status == DecoderStatus::Decoding) status = DecoderStatus::Finished;
    return status == DecoderStatus::Finished;
}
