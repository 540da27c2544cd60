/*
 * Derives the size bounds a download trusts from announced sizes. Every product and sum is checked
 * against its limit before it is formed, so none overflows.
 */
#include "download/DownloadLimits.h"

#include <algorithm>

#include "download/DecoderState.h"

namespace {
int64_t SaturatingAdd(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }
}  // namespace

int64_t DownloadLimits::PartSizeCap(int64_t announcedBytes) {
    // E.g. 3 MB announced gives 12 MB, 1 MB gives 4 MB raised to 8 MB, and anything over 5 MB goes
    // straight to 20 MB.
    const int64_t fourTimes = announcedBytes > kMaxPartCap / 4 ? kMaxPartCap : announcedBytes * 4;
    return std::clamp(fourTimes, kMinPartCap, kMaxPartCap);
}

int64_t DownloadLimits::FileSizeBound(const Attachment& attachment) {
    const int64_t parts =
        std::max<int64_t>({int64_t{attachment.parts}, static_cast<int64_t>(attachment.partsArray.size()), 1});
    const int64_t limit = DecoderSetup::kMaxFileBytes;
    return parts > limit / kMaxPartCap ? limit : parts * kMaxPartCap;
}

int64_t DownloadLimits::MostBytes(const Attachment& attachment) {
    int64_t most = 0;
    for (const MessageVars& part : attachment.partsArray) most = SaturatingAdd(most, PartSizeCap(part.bytes));
    return std::clamp<int64_t>(attachment.bytes, 0, most);
}
