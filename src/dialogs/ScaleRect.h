#pragma once
// Proportional layout of a resizable dialog: each child keeps the place it had in the dialog's
// first client area, scaled to the current one.
#include <optional>

struct ChildRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ChildRect&) const = default;
};

// The child's first rectangle scaled by client / firstClient in each direction (32-bit floats,
// each edge truncated towards zero; width and height are the differences of the scaled edges).
// None when the first client width or height is 0 (the dialog was laid out before it had a
// size): then there is nothing to scale by and the child stays where it is.
std::optional<ChildRect> ScaleRect(const ChildRect& first, int firstClientWidth, int firstClientHeight,
                                   int clientWidth, int clientHeight);
