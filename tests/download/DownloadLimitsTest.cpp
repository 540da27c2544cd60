/*
 * Checks the size limits for downloads: the cap on one part's size taken from the size an NZB
 * announces, the upper bound on a whole file, and the most bytes a row can bring for the
 * free-space check. Row builds an attachment with a total size, per-part sizes and an optional
 * subject part count.
 */
#include "download/DownloadLimits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "download/DecoderState.h"

namespace {
constexpr int64_t kFloor = DownloadLimits::kMinPartCap;
constexpr int64_t kCeiling = DownloadLimits::kMaxPartCap;

Attachment Row(int64_t bytes, const std::vector<int64_t>& partBytes, int32_t parts = 0) {
    Attachment row;
    row.bytes = bytes;
    row.parts = parts;
    for (const int64_t size : partBytes) {
        MessageVars part;
        part.bytes = size;
        row.partsArray.push_back(part);
    }
    return row;
}

// Four times the announced size, never below the floor, and never above the ceiling whatever a
// hostile NZB announces.
TEST(DownloadLimits, PartCapIsFourTimesTheAnnouncedSizeBetweenFloorAndCeiling) {
    // The floor is 8 MiB and the ceiling 20 MiB.
    EXPECT_EQ(kFloor, int64_t(8) << 20);
    EXPECT_EQ(kCeiling, int64_t(20) << 20);
    // kFloor / 4 is 2 MiB, whose fourfold is exactly the floor; one more byte gives kFloor + 4.
    // Sizes near INT64_MAX must come out at the ceiling, not overflow.
    const std::vector<std::pair<int64_t, int64_t>> cases = {
        {0, kFloor},          {-1, kFloor},
        {750000, kFloor},     {kFloor / 4, kFloor},
        {kFloor / 4 + 1, kFloor + 4},
        {kCeiling / 4, kCeiling},
        {kCeiling / 4 + 1, kCeiling},
        {int64_t(1) << 40, kCeiling},
        {INT64_MAX, kCeiling},
    };
    for (const auto& [announced, cap] : cases) EXPECT_EQ(DownloadLimits::PartSizeCap(announced), cap) << announced;
}

TEST(DownloadLimits, FileBoundIsEveryPartAtTheCeiling) {
    EXPECT_EQ(DownloadLimits::FileSizeBound(Row(0, {})), kCeiling);
    EXPECT_EQ(DownloadLimits::FileSizeBound(Row(0, {1, 2, 3})), 3 * kCeiling);
    // The subject's count of 40 wins over the two listed parts.
    EXPECT_EQ(DownloadLimits::FileSizeBound(Row(0, {1, 2}, 40)), 40 * kCeiling);  // the subject's count
    // INT32_MAX parts at the ceiling are clamped to the decoder's file limit.
    EXPECT_EQ(DownloadLimits::FileSizeBound(Row(0, {}, INT32_MAX)), DecoderSetup::kMaxFileBytes);
}

// The free-space check counts what the parts can really bring.
TEST(DownloadLimits, MostBytesSaturateAtWhatThePartsCanHold) {
    // Each 750000-byte part is capped at the floor, far above its size, so the row's own total of
    // 2250000 is the smaller value.
    EXPECT_EQ(DownloadLimits::MostBytes(Row(2250000, {750000, 750000, 750000})), 2250000);
    EXPECT_EQ(DownloadLimits::MostBytes(Row(INT64_MAX, {INT64_MAX})), kCeiling);
    // Two huge parts count the ceiling each, and the 100-byte part counts the floor.
    EXPECT_EQ(DownloadLimits::MostBytes(Row(INT64_MAX, {INT64_MAX, INT64_MAX, 100})), 2 * kCeiling + kFloor);
    EXPECT_EQ(DownloadLimits::MostBytes(Row(INT64_MAX, {})), 0);
    // A negative total counts as nothing.
    EXPECT_EQ(DownloadLimits::MostBytes(Row(-7, {100})), 0);
}
}  // namespace
