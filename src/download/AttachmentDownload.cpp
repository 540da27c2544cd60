#include "download/AttachmentDownload.h"

#include <algorithm>
#include <cstdio>

#include "app/AppCore.h"
#include "download/DownloadOutput.h"
#include "net/ReplyCode.h"
#include "store/Log.h"

namespace {
constexpr int64_t kPauseAfterFailure = 2000;
constexpr int64_t kPauseAfterRefusal = 1000;
constexpr size_t kReplyBuffer = 1024;
}  // namespace

int64_t AttachmentDownload::PartSizeCap(int64_t announcedBytes) {
    return std::max(kMinPartCap, announcedBytes > INT64_MAX / 4 ? INT64_MAX : announcedBytes * 4);
}

AttachmentDownload::AttachmentDownload(AppCore& owner, int slotIndex, const Attachment& file, PartBody& partBody)
    : core(owner),
      slot(slotIndex),
      attachment(file),
      body(partBody),
      setup(DecoderSetup::ForAttachment(
          file.filename, file.dir,
          OutputNaming{owner.m_FilenameIsSubject != 0, owner.m_RenameExisting != 0})) {
    DownloadOutput output(PartialFiles(owner.m_queue), file.Id, file.dir, owner.m_RenameExisting != 0);
    setup.openCallback = [output](std::string& path, std::string& error) mutable { return output.Open(path, error); };
}

bool AttachmentDownload::StopRequested() const { return !core.m_running.load() || core.m_slotStop[slot].load(); }

std::string AttachmentDownload::CurrentHost() const {
    const ServerListSnapshot servers = core.Servers();
    if (servers->empty()) return {};
    return (*servers)[static_cast<size_t>(ClampServerIndex(core.m_slotServer[slot].load(), servers->size()))].host;
}

std::unique_ptr<skstream> AttachmentDownload::Download(std::unique_ptr<skstream> connection, int& result) {
    // Up to 999999999 retries per server: the product needs 64 bits.
    const int64_t retries = static_cast<int64_t>(core.Servers()->size()) * core.m_ConnectionRetries;
    core.m_slotProgressRange[slot].store(attachment.parts);
    core.m_slotProgressPos[slot].store(0);
    Log("Parts %d\n", attachment.parts);
    result = 1;
    int64_t counter = retries;

    for (size_t i = 0; i < attachment.partsArray.size();) {
        if (!core.m_running.load()) break;
        core.WaitWhilePaused(slot);
        const MessageVars& part = attachment.partsArray[i];
        Log("Download message id: %s\n", part.MessageId.c_str());
        int ok = 0;
        connection = DownloadPart(counter, std::move(connection), part, ok);
        Log("Download part really complete\n");

        // A stop cuts the part short: what arrived of it is not decoded.
        if (StopRequested()) {
            result = 0;
            ending = Ending::Stopped;
            break;
        }
        if (!ok) {
            connection.reset();
            AfterFailedAttempt(counter);
            if (counter >= 0) {
                --counter;
                continue;  // the same part again
            }
            counter = retries;
            if (!core.m_SkipMissing) {
                result = 0;
                ending = Ending::MissingPart;
                break;
            }
            // Given up: whatever the last attempt left goes on to the decoder.
        } else {
            core.m_slotProgressPos[slot].fetch_add(1);
            counter = retries;
            if (core.m_UseFirstServer == 1 && core.m_slotServer[slot].load() != 0) {
                connection.reset();
                core.m_slotServer[slot].store(0);
            }
        }
        DecodeBody();
        ++i;
    }
    return Finish(std::move(connection), result);
}

std::unique_ptr<skstream> AttachmentDownload::Finish(std::unique_ptr<skstream> connection, int& result) {
    if (decoder) {
        if (!decoder->Finish()) ++errorCount;
        outputPath = decoder->OutputPath();
    } else if (ending == Ending::Done) {
        ++errorCount;  // no part was recognised, or there was none: nothing was written
    }
    if (partLost) ++errorCount;
    if (!core.m_running.load()) {
        result = 0;
        if (ending == Ending::Done) ending = Ending::Stopped;
        return connection;
    }
    if (ending != Ending::Done) return connection;
    if (errorCount != 0) {
        if (decoder && !decoder->ErrorText().empty()) Log("Decoding failed: %s\n", decoder->ErrorText().c_str());
        StatusText& text = core.m_slotText[slot];
        text.Set(text.Get() + " Error!!");
        result = 0;
        ending = Ending::Failed;
        core.Wait(slot, kPauseAfterFailure);
    }
    if (core.m_UseFirstServer == 2 && core.m_slotServer[slot].load() != 0) {
        connection.reset();
        core.m_slotServer[slot].store(0);
    }
    return connection;
}

void AttachmentDownload::AfterFailedAttempt(int64_t counter) {
    StatusText& text = core.m_slotText[slot];
    text.Set(text.Get() + " Error!! Retrying (" + std::to_string(counter + 1) + ")...");
    const size_t servers = core.Servers()->size();
    const int next = core.m_slotServer[slot].load() + 1;
    core.m_slotServer[slot].store(servers == 0 || next >= static_cast<int>(servers) ? 0 : next);
    core.Wait(slot, kPauseAfterFailure);
}

void AttachmentDownload::DecodeBody() {
    if (decoder) {
        if (!decoder->DecodePart(body.lines)) ++errorCount;
        return;
    }
    bool writeFailed = false;
    decoder = Decoder::Choose(body.lines, setup, &writeFailed);
    // A later part that chooses a decoder does not bring back data that could not be written.
    if (writeFailed) partLost = true;
    errorCount = decoder ? 0 : 1;
    if (decoder) Log("Decoding as %s into %s\n", decoder->EncodingName(), decoder->OutputPath().c_str());
}

std::unique_ptr<skstream> AttachmentDownload::DownloadPart(int64_t counter, std::unique_ptr<skstream> connection,
                                                           const MessageVars& part, int& ok) {
    StatusText& text = core.m_slotText[slot];
    body.lines.Clear();
    body.received.Clear();
    ok = 0;
    if (!connection) {
        Log("Connecting...\n");
        connection = core.Connect(slot, &text);
        if (!connection) {
            Log("Connect FAILED!\n");
            return nullptr;
        }
        groupSelected = false;
    }
    if (!connection->good()) return connection;
    // A connection kept from the attachment before may have another group selected, where the
    // article numbers name other articles.
    if (core.m_SetGroup && !groupSelected) {
        text.Set(CurrentHost() + ":Setting Group...");
        Log("Setting group\n");
        if (!core.SetGroup(*connection, attachment.newsgroup)) {
            text.Set(CurrentHost() + ":Error Setting Group...Retrying...");
            return nullptr;
        }
        groupSelected = true;
    }

    Log("Connect OK!\n");
    char progress[64];
    std::snprintf(progress, sizeof progress, " (%d/%d)", part.partnum, attachment.parts);
    text.Set(CurrentHost() + ":" + attachment.filename + progress);

    bool sent;
    if (core.m_UseArticleId) {
        if (part.ArticleId == 0) {
            text.Set(text.Get() + " No article number known");
            return connection;
        }
        sent = connection->SendCommand("BODY", std::to_string(part.ArticleId));
    } else {
        sent = connection->SendCommand("BODY", part.MessageId);
    }
    if (!sent) return connection;

    const std::string reply = connection->GetLine(kReplyBuffer);
    Log("First line after body request: %s\n", reply.c_str());
    Log("Body requested\n");
    if (!ReplyCodeIn(reply, 220, 229)) {
        text.Set(text.Get() + " " + reply);
        core.Wait(slot, kPauseAfterRefusal);
        return connection;
    }

    int64_t linesRead = 0;
    if (!ReadBody(*connection, part, linesRead)) return connection;
    Log("Download part complete.\n");
    ok = 1;
    if (part.lines != 0 && part.lines > linesRead) {
        Log("Official lines: %d read: %lld teller2: %lld\n", part.lines, static_cast<long long>(linesRead),
            static_cast<long long>(counter));
        if (counter != 0) ok = 0;
    } else {
        Log("Returning OK from part retrieval function!\n");
    }
    return connection;
}

bool AttachmentDownload::ReadBody(skstream& connection, const MessageVars& part, int64_t& linesRead) {
    // A part far beyond its announced size is not a part: refuse it before it fills the memory.
    const int64_t cap = PartSizeCap(part.bytes);
    auto& bytes = core.m_slotBytes[slot].value;
    auto& remaining = core.m_slotRemaining[slot].value;
    const auto outcome = connection.ReadBlock(body.received, static_cast<size_t>(cap), [&](size_t count) {
        bytes.fetch_add(static_cast<int64_t>(count), std::memory_order_relaxed);
        remaining.fetch_sub(static_cast<int64_t>(count), std::memory_order_relaxed);
        core.KeepToSpeedLimit(slot);
        core.WaitWhilePaused(slot);
        return !StopRequested();
    });
    switch (outcome) {
    case sockbuf::BlockResult::Complete:
        break;
    case sockbuf::BlockResult::TooLarge:
        Log("Part refused: more than %lld bytes\n", static_cast<long long>(cap));
        return false;
    case sockbuf::BlockResult::Broken:
        Log("Part broken off after %zu bytes\n", body.received.data.size());
        return false;
    case sockbuf::BlockResult::Cancelled:
        return false;
    }
    linesRead = static_cast<int64_t>(body.received.LineCount()) + 1;  // the "." line counts
    body.lines.AssignText(body.received.data);
    return true;
}
