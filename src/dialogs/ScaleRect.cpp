#include "dialogs/ScaleRect.h"

std::optional<ChildRect> ScaleRect(const ChildRect& first, int firstClientWidth, int firstClientHeight,
                                   int clientWidth, int clientHeight) {
    // A zero first size would divide by zero, so the caller leaves the child as it is.
    if (firstClientWidth == 0 || firstClientHeight == 0) return std::nullopt;
    const float rx = static_cast<float>(clientWidth) / static_cast<float>(firstClientWidth);
    const float ry = static_cast<float>(clientHeight) / static_cast<float>(firstClientHeight);
    ChildRect scaled;
    scaled.x = static_cast<int>(static_cast<float>(first.x) * rx);
    scaled.y = static_cast<int>(static_cast<float>(first.y) * ry);
    // The width comes from scaling the right edge, so children sharing an edge stay touching. For
    // example, x 10, width 15 and ratio 1.5 give x 15, right edge 37 (from 37.5) and width 22.
    scaled.width = static_cast<int>(static_cast<float>(first.x + first.width) * rx) - scaled.x;
    scaled.height = static_cast<int>(static_cast<float>(first.y + first.height) * ry) - scaled.y;
    return scaled;
}
