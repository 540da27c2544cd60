/*
 * Draws the article list's icons at run time instead of loading pictures: each image is painted
 * with antialiased vector shapes onto a fully transparent image of kWidth by kHeight.
 * MakeImageList adds the images in a fixed order and ImageIndex maps a row's look onto that same
 * order, so the two must change together. The state icons come twice, drawn at x 0 and at x 16, so
 * an indented row's icon sits further right within the same image width.
 */
#include "window/CListIcons.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>

#include <memory>

namespace {
// Images 0-7: the icon of state 1-8 on the left; 8-15: the same on the right (indented); 16 and
// 17: a collapsed and an expanded parent.
constexpr int kStates = 8;
constexpr int kIndented = kStates;
constexpr int kParentCollapsed = 2 * kStates;
constexpr int kParentExpanded = kParentCollapsed + 1;
// The folder and scan-task icons have their own drawing functions; only icons 0 to 5 index kFaces.
constexpr int kFolderIcon = 6;     // state 7 - 1
constexpr int kScanTaskIcon = 7;   // state 8 - 1

enum class Mouth { Smile, Sad, Wavy, Grin };

struct Face {
    wxColour fill;
    Mouth mouth;
};

// Six faces, one for each icon index from 0 to 5, in this order.
const Face kFaces[] = {
    {wxColour(255, 255, 255), Mouth::Smile},  // complete
    {wxColour(160, 160, 160), Mouth::Sad},    // incomplete
    {wxColour(255, 220, 40), Mouth::Wavy},    // queued
    {wxColour(60, 220, 230), Mouth::Smile},   // downloading
    {wxColour(60, 200, 70), Mouth::Grin},     // downloaded
    {wxColour(230, 50, 40), Mouth::Sad},      // failed
};

void DrawFace(wxGraphicsContext& gc, double x, const Face& face) {
    gc.SetPen(wxPen(wxColour(40, 40, 40), 1));
    gc.SetBrush(wxBrush(face.fill));
    // Half-pixel offsets put 1-pixel strokes on pixel centres, so outlines stay sharp under
    // antialiasing.
    gc.DrawEllipse(x + 1.5, 1.5, 13, 13);
    gc.SetBrush(wxBrush(wxColour(30, 30, 30)));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawEllipse(x + 5, 5, 2, 2.5);
    gc.DrawEllipse(x + 9, 5, 2, 2.5);
    gc.SetPen(wxPen(wxColour(30, 30, 30), 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath mouth = gc.CreatePath();
    switch (face.mouth) {
    case Mouth::Smile:
        mouth.MoveToPoint(x + 4.5, 9);
        mouth.AddQuadCurveToPoint(x + 8, 13, x + 11.5, 9);
        break;
    case Mouth::Sad:
        mouth.MoveToPoint(x + 4.5, 12);
        mouth.AddQuadCurveToPoint(x + 8, 8.5, x + 11.5, 12);
        break;
    case Mouth::Wavy:
        mouth.MoveToPoint(x + 4, 10.5);
        mouth.AddQuadCurveToPoint(x + 6, 8.5, x + 8, 10.5);
        mouth.AddQuadCurveToPoint(x + 10, 12.5, x + 12, 10.5);
        break;
    case Mouth::Grin:
        // The grin is a closed shape filled white first; the stroke after the switch then outlines
        // it.
        gc.SetBrush(wxBrush(wxColour(255, 255, 255)));
        mouth.MoveToPoint(x + 4, 9);
        mouth.AddLineToPoint(x + 12, 9);
        mouth.AddQuadCurveToPoint(x + 8, 14.5, x + 4, 9);
        mouth.CloseSubpath();
        gc.FillPath(mouth);
        break;
    }
    gc.StrokePath(mouth);
}

void DrawFolder(wxGraphicsContext& gc, double x) {
    gc.SetPen(wxPen(wxColour(150, 110, 20), 1));
    gc.SetBrush(wxBrush(wxColour(240, 200, 70)));
    wxGraphicsPath tab = gc.CreatePath();
    tab.MoveToPoint(x + 1.5, 4.5);
    tab.AddLineToPoint(x + 2.5, 2.5);
    tab.AddLineToPoint(x + 6.5, 2.5);
    tab.AddLineToPoint(x + 7.5, 4.5);
    tab.CloseSubpath();
    gc.DrawPath(tab);
    gc.SetBrush(wxBrush(wxColour(255, 220, 100)));
    // The body is drawn after the tab, so it covers the tab's lower edge.
    gc.DrawRectangle(x + 1.5, 4.5, 13, 9);
}

void DrawScanTask(wxGraphicsContext& gc, double x) {
    gc.SetPen(wxPen(wxColour(90, 90, 90), 1));
    gc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    gc.DrawRectangle(x + 2.5, 1.5, 9, 12);
    gc.SetPen(wxPen(wxColour(160, 160, 160), 1));
    for (double y : {4.5, 6.5, 8.5}) gc.StrokeLine(x + 4, y, x + 10, y);
    gc.SetPen(wxPen(wxColour(40, 60, 140), 1.5));
    gc.SetBrush(wxBrush(wxColour(200, 230, 255, 200)));
    // The lens is filled with a translucent colour (alpha 200), so the lines under it still show
    // faintly.
    gc.DrawEllipse(x + 7, 7, 5, 5);
    gc.StrokeLine(x + 11.5, 11.5, x + 14.5, 14.5);
}

void DrawBox(wxGraphicsContext& gc, double x, bool expanded) {
    gc.SetPen(wxPen(wxColour(128, 128, 128), 1));
    gc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    gc.DrawRectangle(x + 3.5, 3.5, 9, 9);
    gc.SetPen(wxPen(wxColour(20, 20, 20), 1));
    gc.StrokeLine(x + 5.5, 8, x + 10.5, 8);
    // Without the vertical stroke the box shows a minus for an expanded parent; with it, a plus
    // for a collapsed one.
    if (!expanded) gc.StrokeLine(x + 8, 5.5, x + 8, 10.5);
}

void DrawIcon(wxGraphicsContext& gc, double x, int icon) {
    if (icon == kFolderIcon)
        DrawFolder(gc, x);
    else if (icon == kScanTaskIcon)
        DrawScanTask(gc, x);
    else
        DrawFace(gc, x, kFaces[icon]);
}

template <typename Draw>
wxBitmap Image(Draw draw) {
    wxImage image(CListIcons::kWidth, CListIcons::kHeight);
    image.InitAlpha();
    // Every pixel starts fully transparent, so only what draw paints shows.
    for (int y = 0; y < CListIcons::kHeight; ++y)
        for (int x = 0; x < CListIcons::kWidth; ++x) image.SetAlpha(x, y, 0);
    {
        // The context is freed at the end of this block, before the image becomes a bitmap, so the
        // drawing is on the image by then; if no context can be made, the image stays blank.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            draw(*gc);
        }
    }
    return wxBitmap(image);
}
}  // namespace

wxImageList* CListIcons::MakeImageList() {
    // No mask is used: transparency comes from each image's alpha channel.
    auto* images = new wxImageList(kWidth, kHeight, false);
    for (int icon = 0; icon < kStates; ++icon) images->Add(Image([icon](wxGraphicsContext& gc) { DrawIcon(gc, 0, icon); }));
    for (int icon = 0; icon < kStates; ++icon) images->Add(Image([icon](wxGraphicsContext& gc) { DrawIcon(gc, 16, icon); }));
    // Parent images, a box at x 0 and a folder at x 16, collapsed first, so they land at indexes
    // 16 and 17.
    for (bool expanded : {false, true})
        images->Add(Image([expanded](wxGraphicsContext& gc) {
            DrawBox(gc, 0, expanded);
            DrawFolder(gc, 16);
        }));
    return images;
}

int CListIcons::ImageIndex(const ArticleListModel::RowLook& look) {
    if (look.parent) return look.expanded ? kParentExpanded : kParentCollapsed;
    // Icons outside 0 to 7 get -1, no image; an indented row with icon 3 gets image 8 + 3 = 11.
    if (look.icon < 0 || look.icon >= kStates) return -1;
    return look.indented ? kIndented + look.icon : look.icon;
}
