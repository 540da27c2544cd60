#pragma once
// Downloads one attachment on one slot: every part with BODY over the slot's connection
// (connecting when there is none), the next part's request sent while a part's body arrives
// (kPipelineDepth, so that a distant server's round trip is not paid per part), each part decoded as soon as it has arrived by the decoder
// that recognised the first decodable part, into one file in the attachment's download
// directory: the file that an earlier, cut-short download of the same queue row began, when
// there is one (DownloadOutput). A failed part (not fetched, or damaged: its yEnc size or CRC
// wrong) is retried on the next news server, each server having a few SocketTimeout periods for
// the part across its failed attempts (PartServerTime), so that a server that hardly sends does
// not hold the slot for minutes; a part that fails everywhere leaves the file incomplete, and
// the attachment failed.
//
// Runs on the slot's download thread; the queue loop makes one per attachment and hands it the
// slot's handle, connection and part buffers. Through the handle it writes the slot's status
// text, byte counters, progress and server index; nothing else is shared.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "download/Decoder.h"
#include "download/PartLines.h"
#include "net/LineBlock.h"
#include "net/skstream.h"
#include "slots/PartServerTime.h"
#include "slots/SlotHandle.h"
#include "store/Attachment.h"
#include "store/PartialFiles.h"

// The body of the part in hand: the bytes as they arrived, and the same split into lines for
// the decoder. One per slot, reused part after part, so its buffers grow once and stay.
struct PartBody {
    LineBlock received;
    PartLines lines;
};

class AttachmentDownload {
public:
    // How a download ended.
    enum class Ending {
        Done,         // every part fetched and checked, and the file written whole
        Failed,       // no parts, no decoder, a failed write, decode errors, or a part skipped
                      // (SkipMissing) or damaged everywhere: the file is kept, but not whole
        MissingPart,  // a part failed on every attempt and SkipMissing is off
        Stopped,      // the user stopped the slot or the run while it was in hand
    };

    // What a download came to.
    struct Outcome {
        Ending ending = Ending::Done;
        std::string outputPath;  // the decoded file; empty when no decoder named one

        // The attachment was downloaded and its file written whole.
        bool Done() const { return ending == Ending::Done; }
    };

    // `partialFiles` (over the queue) names the file an earlier run of the same queue row began;
    // the output is opened through it (DownloadOutput).
    AttachmentDownload(SlotHandle& slot, const Attachment& attachment, PartBody& body, PartialFiles partialFiles);
    AttachmentDownload(const AttachmentDownload&) = delete;
    AttachmentDownload& operator=(const AttachmentDownload&) = delete;

    // Fetches and decodes every part, over `connection` (null: connect first). Leaves in
    // `connection` the one to use for the next attachment, or null when none is left.
    Outcome Download(std::unique_ptr<skstream>& connection);

    // Fetches part `index` into the part body, over `connection`, which it may replace (a new
    // one) or drop (null: none could be made, or the group was refused). Once its reply has
    // begun with a 22x line, the requests of the parts after it are sent, up to kPipelineDepth
    // outstanding in all, unless the slot is paused or stopping. True when
    // the part arrived whole; a body with fewer lines than announced counts only on the attempt
    // with counter 0. With SetGroup, the attachment's group is selected before its first part on
    // every connection, a kept one included.
    bool DownloadPart(int64_t counter, std::unique_ptr<skstream>& connection, size_t index);

    // How many BODY requests a connection has outstanding at most: the part being read and the
    // one after it. A part's reply takes a round trip to start; the request sent while the body
    // before it arrives hides that round trip whenever a body takes longer to arrive than it
    // (750 KB at 20 MB/s: 37 ms). Only a request after a part that has begun well goes out: a
    // refused part (430) then has none after it to waste, its retry on the next server keeps
    // the part order, and a stop or a broken connection loses one request at most (the
    // unanswered part is asked for again on the next connection).
    static constexpr size_t kPipelineDepth = 2;

private:
    // Reads the body after a 22x reply: the number of lines read, the "." line counted; none
    // when the body did not end with the "." line.
    std::optional<int64_t> ReadBody(skstream& connection, const MessageVars& part);
    // Decodes the part in hand with the chosen decoder, or chooses one on it (ChooseDecoder).
    // False when the part failed the checks its encoding carries (it was not written).
    bool DecodeBody(std::unique_ptr<skstream>& connection);
    // Chooses the decoder on the part in hand. When the file it names is one that another slot
    // writes, the connection is dropped, and the choice is made again once that file is closed;
    // a stop while waiting ends the download (outcome Stopped) with no decoder chosen.
    Decoder::Choice ChooseDecoder(std::unique_ptr<skstream>& connection);
    // After the last part: closes the file and judges the whole attachment.
    void Finish(std::unique_ptr<skstream>& connection);
    // A failed attempt: the pause after a refused request, the retry text, the next server,
    // the pause.
    void AfterFailedAttempt(int64_t counter);
    // Charges the server of the attempt that just failed (after its connection was made) with
    // the time the attempt took.
    void ChargeFailedAttempt();
    // Some server has time left for the part in hand (PartServerTime).
    bool AnyServerHasTime() const;
    // Sends the BODY request of a part (by number or by id), `ahead` of its turn while an
    // earlier reply is being read, or not. False when it could not be sent, or the part has no
    // number to ask for (the status says so).
    bool RequestBody(skstream& connection, const MessageVars& part, bool ahead);
    // Sends the requests of the parts after `index` that are not sent yet, up to kPipelineDepth
    // outstanding, while the slot may go on fetching.
    void RequestAhead(skstream& connection, size_t index);
    // Closes the connection; the requests it had outstanding are forgotten.
    void Disconnect(std::unique_ptr<skstream>& connection);

    SlotHandle& slot;
    const Attachment& attachment;
    PartBody& body;
    DecoderSetup setup;
    std::unique_ptr<Decoder> decoder;
    int errorCount = 0;
    // A part was recognised before any decoder was chosen, but its data could not be written.
    bool partLost = false;
    // Parts that failed on every attempt and were skipped (SkipMissing).
    int partsGivenUp = 0;
    // The file the last open could not make because another slot writes it; empty when none.
    // The decoders' open (DecoderSetup) writes it, so this object never moves.
    std::string outputBusy;
    // The attachment's group is selected on the connection in hand (with SetGroup).
    bool groupSelected = false;
    // On the connection in hand, the parts before `requestedTo` have had their BODY request sent
    // and those before `answeredTo` their reply read: the ones between are outstanding. Both 0
    // on a new connection.
    size_t requestedTo = 0;
    size_t answeredTo = 0;
    // The time each server has had for the part in hand, and the attempt under way on a
    // connection: its server, its start and, for a refused request, its end (-1: none).
    PartServerTime serverTime;
    int attemptServer = 0;
    int64_t attemptStarted = -1;
    int64_t attemptEnded = -1;
    bool refused = false;  // the server refused the last request: a pause follows
    Outcome outcome;
};
