#pragma once
// The interface the download driver uses for the three decoders (yEnc, UUencode, base64).
//
// The driver picks the decoder on the first part that one of them recognises (Choose), feeds
// it every later part as it arrives (DecodePart) and ends with Finish. A decoder takes lines
// in and writes bytes out through its state's sink; it never sees a socket. Everything runs on
// the attachment's download thread.
//
// Failures: a first part that no decoder takes, an output that cannot be made, and a write,
// full disk or close that fails all show in Status(); the driver fails the attachment on any
// of them, never marks it done.
#include <memory>
#include <string>

#include "download/DecoderState.h"
#include "download/PartLines.h"

class Decoder {
public:
    virtual ~Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // What Choose found.
    struct Choice {
        // The first decoder that found its header and wrote that part's data; null when none
        // did (the part is then not written).
        std::unique_ptr<Decoder> decoder;
        // A decoder recognised the part but a write of its data failed: those bytes are missing
        // from the file for good.
        bool writeFailed = false;
    };
    // Tries yEnc, UUencode and base64 in that order on the first part that may be decodable. A
    // decoder tried and not chosen has closed whatever it opened.
    static Choice Choose(const PartLines& firstPart, const DecoderSetup& setup);

    // The first part: the number of sections (headers with their data) decoded, 0 when this
    // decoder does not recognise the part or could not write it.
    int DecodeFirstPart(const PartLines& lines);
    // A later part, once chosen. False when its bytes could not be written.
    bool DecodePart(const PartLines& lines);
    // After the last part: decodes what was held back, writes everything and closes the file.
    // True only when every byte reached the file.
    bool Finish();

    DecoderStatus Status() const { return state.status; }
    // Where the file is written; empty until the data named it.
    const std::string& OutputPath() const { return state.outPath; }
    // Why the output failed; empty while all is well.
    const std::string& ErrorText() const { return state.error; }
    virtual const char* EncodingName() const = 0;

protected:
    explicit Decoder(DecoderSetup setup) : state(std::move(setup)) {}
    // The decoder's own procedures for the first part and for each later one.
    virtual int FirstPart(const PartLines& lines) = 0;
    virtual void LaterPart(const PartLines& lines) = 0;
    // Runs before the file is closed (base64 decodes the line it kept back).
    virtual void BeforeClose() {}

    DecoderState state;
};
