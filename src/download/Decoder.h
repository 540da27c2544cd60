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

    // Whether the part last given to DecodeFirstPart or DecodePart failed the checks its
    // encoding carries. yEnc: a section whose length, place in the file or CRC-32 is not what its
    // header and "=yend" trailer announce, a section cut off before "=yend", or a later part
    // with no yEnc section at all. A damaged section is not written at all, so the file keeps
    // what a sound copy wrote or will write; fetching the part again (from another server) and
    // decoding it puts the file right. UUencode and base64 carry nothing to check: never damaged.
    bool PartDamaged() const { return !partProblem.empty(); }
    // What was wrong with that part, for the log and the slot's status; empty when nothing was.
    const std::string& PartProblem() const { return partProblem; }
    // Whether the sound parts decoded so far fill the whole file. yEnc knows the file's size
    // and where each sound part went: a part that never came, or came only damaged, leaves a gap
    // (of its own length, zero bytes) and the file incomplete. UUencode and base64 announce no
    // size: always true.
    virtual bool FileComplete() const { return true; }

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
    // Marks the part being decoded as damaged; the first problem of a part is the one kept.
    void ReportDamage(std::string problem);

    DecoderState state;

private:
    std::string partProblem;
};
