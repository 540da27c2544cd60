#pragma once
// The article list's row images, drawn in code: a face per attachment state (white smiling
// complete, grey sad incomplete, yellow wavy queued, cyan smiling downloading, green grinning
// downloaded, red sad failed), a yellow folder for a multigroup parent, a page under a
// magnifying glass for a queued scan. Each image is 32 x 16 pixels: a top-level row's icon sits
// in the left half, a parent's expand box there with its folder on the right, and the icon of a
// file of a multigroup moves to the right half, under its parent's folder, as its indent.
//
// UI thread only.
#include <wx/imaglist.h>

#include "window/ArticleListModel.h"

class CListIcons {
public:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 16;
    // The width of the area whose click expands or collapses a parent.
    static constexpr int kBoxWidth = 16;

    // A new image list with every image (the caller owns it).
    static wxImageList* MakeImageList();
    // The image of a row's look, or -1 for none.
    static int ImageIndex(const ArticleListModel::RowLook& look);
};
