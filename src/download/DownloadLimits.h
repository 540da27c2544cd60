#pragma once
// How much a download believes of the sizes a row announces (from an overview or an NZB, both
// outside input): how large a part may grow in memory before it is refused, how large a file
// its yEnc headers may ask for, and how many bytes the free-space check counts. Pure; any thread.
#include <cstdint>

#include "store/Attachment.h"

struct DownloadLimits {
    // A part is refused as broken once it passes four times its announced size, but never
    // before kMinPartCap (sizes are often missing or rough) and always after kMaxPartCap,
    // whatever was announced. A slot holds a part at most about two and a half times over
    // while it reads, checks and writes it (the bytes received, their line index, the decoded
    // bytes held back until the part's CRC is checked), so twenty slots stay within about 1 GB.
    // Real parts are a few hundred KB to a few MB.
    static constexpr int64_t kMinPartCap = int64_t(8) << 20;
    static constexpr int64_t kMaxPartCap = int64_t(20) << 20;
    static int64_t PartSizeCap(int64_t announcedBytes);

    // The largest file the attachment's parts can make: every part at its cap (at least one
    // part, at most DecoderSetup::kMaxFileBytes).
    static int64_t FileSizeBound(const Attachment& attachment);

    // The bytes the attachment can really bring: its announced size, but no more than its parts
    // can hold at their caps, so that an absurd size announces no false "Disk almost full...".
    static int64_t MostBytes(const Attachment& attachment);
};
