#include "download/AttachmentDownload.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "download/DownloadLimits.h"
#include "download/DownloadOutput.h"
#include "net/RequestBody.h"
#include "net/SelectGroup.h"
#include "net/SocketWait.h"
#include "store/Log.h"

AttachmentDownload::AttachmentDownload(SlotHandle& slotHandle, const Attachment& file, PartBody& partBody,
                                       PartialFiles partialFiles)
    : slot(slotHandle), attachment(file), body(partBody), serverTime(SocketTimeoutMs()) {
    // The output is opened through the row's partial-file record, so that a download started
    // again writes the file its earlier run began.
    DownloadOutput output(std::move(partialFiles), file.Id, file.dir, slot.Settings().renameExisting != 0,
                          slot.WrittenFiles());
    setup = DecoderSetup::ForAttachment(
        file.filename, file.dir, slot.Settings().filenameIsSubject != 0,
        [output, busy = &outputBusy](std::string& path, std::string& error) mutable {
            return output.Open(path, error, *busy);
        });
    // No header may ask for a file larger than the attachment's parts can fill.
    setup.maxFileBytes = DownloadLimits::FileSizeBound(file);
}

AttachmentDownload::Outcome AttachmentDownload::Download(std::unique_ptr<skstream>& connection) {
    // Up to 999999999 retries per server: the product needs 64 bits.
    const int64_t retries = static_cast<int64_t>(slot.Servers()->size()) * slot.Settings().connectionRetries;
    slot.StartProgress(attachment.parts);
    Log("Parts %d\n", attachment.parts);
    int64_t counter = retries;

    for (size_t i = 0, timedPart = SIZE_MAX; i < attachment.partsArray.size();) {
        if (!slot.Running()) break;
        slot.WaitWhilePaused();
        if (i != timedPart) {
            serverTime.Start();
            timedPart = i;
        }
        const MessageVars& part = attachment.partsArray[i];
        Log("Download message id: %s\n", part.MessageId.c_str());
        const bool arrived = DownloadPart(counter, connection, i);
        Log("Download part really complete\n");

        // A stop cuts the part short: what arrived of it is not decoded.
        if (slot.StopRequested()) {
            outcome.ending = Ending::Stopped;
            break;
        }
        // A part is decoded as soon as it has arrived; one that fails its checks (its size or
        // CRC) was not written and counts as a failed attempt.
        const bool sound = arrived && DecodeBody(connection);
        if (outcome.ending == Ending::Stopped) break;  // while waiting for its file
        if (arrived && !sound) slot.Status().Set(slot.Status().Get() + " " + decoder->PartProblem());
        if (!sound) {
            ChargeFailedAttempt();
            Disconnect(connection);
            AfterFailedAttempt(counter);
            if (counter >= 0 && AnyServerHasTime()) {
                --counter;
                continue;  // the same part again
            }
            counter = retries;
            if (!slot.Settings().skipMissing) {
                outcome.ending = Ending::MissingPart;
                break;
            }
            // Given up: whatever the last attempt left goes on to the decoder, and the file
            // cannot be whole.
            Log("Part %d given up\n", part.partnum);
            ++partsGivenUp;
            if (!arrived) DecodeBody(connection);
            if (outcome.ending == Ending::Stopped) break;
        } else {
            slot.StepProgress();
            counter = retries;
            if (slot.Settings().useFirstServer == 1 && slot.ServerIndex() != 0) {
                Disconnect(connection);
                slot.SetServerIndex(0);
            }
        }
        ++i;
    }
    Finish(connection);
    return outcome;
}

// A file with a part missing or damaged everywhere stays for the user (a repair from parity
// files may still save it), but the attachment is failed, never done.
void AttachmentDownload::Finish(std::unique_ptr<skstream>& connection) {
    // Replies still unread would answer the next attachment's requests.
    if (requestedTo > answeredTo) Disconnect(connection);
    if (decoder) {
        if (!decoder->Finish()) ++errorCount;
        outcome.outputPath = decoder->OutputPath();
        if (!decoder->FileComplete()) {
            Log("The file is not complete: %s\n", outcome.outputPath.c_str());
            ++errorCount;
        }
    } else if (outcome.ending == Ending::Done) {
        ++errorCount;  // no part was recognised, or there was none: nothing was written
    }
    if (partLost) ++errorCount;
    if (partsGivenUp > 0) ++errorCount;
    if (!slot.Running()) {
        if (outcome.ending == Ending::Done) outcome.ending = Ending::Stopped;
        return;
    }
    if (outcome.ending != Ending::Done) return;
    if (errorCount != 0) {
        if (decoder && !decoder->ErrorText().empty()) Log("Decoding failed: %s\n", decoder->ErrorText().c_str());
        StatusText& text = slot.Status();
        text.Set(text.Get() + " Error!!");
        outcome.ending = Ending::Failed;
        slot.PauseAfterFailure();
    }
    if (slot.Settings().useFirstServer == 2 && slot.ServerIndex() != 0) {
        Disconnect(connection);
        slot.SetServerIndex(0);
    }
}

void AttachmentDownload::Disconnect(std::unique_ptr<skstream>& connection) {
    connection.reset();
    requestedTo = answeredTo = 0;
}

void AttachmentDownload::ChargeFailedAttempt() {
    if (attemptStarted >= 0) serverTime.Charge(attemptServer, (attemptEnded >= 0 ? attemptEnded : TickCount()) - attemptStarted);
    attemptStarted = attemptEnded = -1;
}

bool AttachmentDownload::AnyServerHasTime() const {
    return serverTime.NextWithTime(slot.ServerIndex(), slot.Servers()->size()) >= 0;
}

void AttachmentDownload::AfterFailedAttempt(int64_t counter) {
    if (refused) slot.PauseAfterRefusal();
    refused = false;
    StatusText& text = slot.Status();
    text.Set(text.Get() + " Error!! Retrying (" + std::to_string(counter + 1) + ")...");
    slot.MoveToNextServer();
    slot.PauseAfterFailure();
}

bool AttachmentDownload::DecodeBody(std::unique_ptr<skstream>& connection) {
    if (!decoder) {
        Decoder::Choice choice = ChooseDecoder(connection);
        decoder = std::move(choice.decoder);
        // A later part that chooses a decoder does not bring back data that could not be written.
        if (choice.writeFailed) partLost = true;
        errorCount = decoder ? 0 : 1;
        if (!decoder) return true;  // nothing recognised: not a damaged part
        Log("Decoding as %s into %s\n", decoder->EncodingName(), decoder->OutputPath().c_str());
    } else if (!decoder->DecodePart(body.lines)) {
        ++errorCount;
    }
    return !decoder->PartDamaged();
}

// The file the part names may be one that another slot is writing (two posts of one name): the
// choice is made again, on the same part, once that slot has closed it. The wait may be long (a
// whole file), so the connection goes first: the request sent ahead would be answered into it.
Decoder::Choice AttachmentDownload::ChooseDecoder(std::unique_ptr<skstream>& connection) {
    for (;;) {
        outputBusy.clear();
        Decoder::Choice choice = Decoder::Choose(body.lines, setup);
        if (choice.decoder || outputBusy.empty()) return choice;
        if (attemptEnded < 0) attemptEnded = TickCount();  // the wait is ours, not the server's
        Disconnect(connection);
        const std::string name = std::filesystem::path(outputBusy).filename().string();
        slot.Status().Set("Waiting for " + name + ", which another slot writes...");
        Log("Waiting for %s: another slot writes it\n", outputBusy.c_str());
        const bool free = slot.WaitForFile(outputBusy);
        if (free) slot.WaitWhilePaused();
        if (!free || slot.StopRequested()) {
            outcome.ending = Ending::Stopped;
            return choice;
        }
    }
}

bool AttachmentDownload::DownloadPart(int64_t counter, std::unique_ptr<skstream>& connection, size_t index) {
    const MessageVars& part = attachment.partsArray[index];
    StatusText& text = slot.Status();
    body.lines.Clear();
    body.received.Clear();
    attemptStarted = attemptEnded = -1;
    if (!connection) {
        Log("Connecting...\n");
        requestedTo = answeredTo = 0;
        connection = slot.Connect(&text, &serverTime);  // it charges its own attempts
        if (!connection) {
            Log("Connect FAILED!\n");
            return false;
        }
        groupSelected = false;
    }
    attemptStarted = TickCount();
    attemptServer = ClampServerIndex(slot.ServerIndex(), slot.Servers()->size());
    if (!connection->good()) return false;
    // A connection kept from the attachment before may have another group selected, where the
    // article numbers name other articles.
    if (slot.Settings().setGroup && !groupSelected) {
        text.Set(slot.CurrentHost() + ":Setting Group...");
        Log("Setting group\n");
        if (!SelectGroup(*connection, attachment.newsgroup)) {
            text.Set(slot.CurrentHost() + ":Error Setting Group...Retrying...");
            Disconnect(connection);
            return false;
        }
        groupSelected = true;
    }

    Log("Connect OK!\n");
    char progress[64];
    std::snprintf(progress, sizeof progress, " (%d/%d)", part.partnum, attachment.parts);
    text.Set(slot.CurrentHost() + ":" + attachment.filename + progress);

    // This part's request may have gone out ahead, while the reply before it was read.
    if (requestedTo <= index) {
        if (!RequestBody(*connection, part, false)) return false;
        requestedTo = index + 1;
    } else {
        connection->StartReply();
    }

    std::string reply;
    if (!ReadBodyReply(*connection, reply)) {
        if (connection->good()) answeredTo = index + 1;
        text.Set(text.Get() + " " + reply);
        attemptEnded = TickCount();  // the pause after the refusal is ours, not the server's
        refused = true;
        return false;
    }
    // The body follows: the next part's request goes out now, so that its reply starts as soon
    // as this one ends.
    RequestAhead(*connection, index);

    const std::optional<int64_t> linesRead = ReadBody(*connection, part);
    if (!linesRead) return false;
    answeredTo = index + 1;
    Log("Download part complete.\n");
    if (part.lines != 0 && part.lines > *linesRead) {
        Log("Official lines: %d read: %lld teller2: %lld\n", part.lines, static_cast<long long>(*linesRead),
            static_cast<long long>(counter));
        return counter == 0;
    }
    Log("Returning OK from part retrieval function!\n");
    return true;
}

bool AttachmentDownload::RequestBody(skstream& connection, const MessageVars& part, bool ahead) {
    std::string argument = part.MessageId;
    if (slot.Settings().useArticleId) {
        if (part.ArticleId == 0) {
            StatusText& text = slot.Status();
            text.Set(text.Get() + " No article number known");
            return false;
        }
        argument = std::to_string(part.ArticleId);
    }
    return SendBodyRequest(connection, argument, ahead);
}

void AttachmentDownload::RequestAhead(skstream& connection, size_t index) {
    // A connection left after this part (to go back to the first server) gets no more requests.
    if (slot.Settings().useFirstServer == 1 && slot.ServerIndex() != 0) return;
    const size_t until = std::min(index + kPipelineDepth, attachment.partsArray.size());
    while (requestedTo < until && connection.good() && !slot.StopRequested() && !slot.Paused()) {
        const MessageVars& next = attachment.partsArray[requestedTo];
        // A part without a number is asked for (and fails) in its turn, not ahead.
        if (slot.Settings().useArticleId && next.ArticleId == 0) return;
        if (!RequestBody(connection, next, true)) return;  // the connection failed: the read shows it
        ++requestedTo;
    }
}

std::optional<int64_t> AttachmentDownload::ReadBody(skstream& connection, const MessageVars& part) {
    // A part far beyond its announced size is not a part: refuse it before it fills the memory.
    const int64_t cap = DownloadLimits::PartSizeCap(part.bytes);
    const auto outcome = connection.ReadBlock(body.received, static_cast<size_t>(cap), [&](size_t count) {
        slot.CountReceived(static_cast<int64_t>(count));
        slot.LowerRemaining(static_cast<int64_t>(count));
        slot.WaitWhilePaused();
        return !slot.StopRequested();
    });
    switch (outcome) {
    case sockbuf::BlockResult::Complete:
        break;
    case sockbuf::BlockResult::TooLarge:
        Log("Part refused: more than %lld bytes\n", static_cast<long long>(cap));
        body.received = LineBlock();  // the slot does not keep what a flood made it take in
        return std::nullopt;
    case sockbuf::BlockResult::Broken:
        Log("Part broken off after %zu bytes\n", body.received.data.size());
        return std::nullopt;
    case sockbuf::BlockResult::Cancelled:
        return std::nullopt;
    }
    body.lines.AssignBlock(body.received);
    return static_cast<int64_t>(body.received.LineCount()) + 1;  // the "." line counts
}
