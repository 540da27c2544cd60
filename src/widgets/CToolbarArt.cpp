/*
 * Picks the main window's bitmaps. A toolbar command first asks wxArtProvider for the theme icon
 * mapped to it, and falls back to an embedded PNG when no icon is mapped or the theme gives an
 * invalid bitmap. Embedded images are decoded and rescaled to the requested size, and the
 * program's icon bundle holds its own image at 16, 32 and 48 pixels.
 */
#include "widgets/CToolbarArt.h"

#include <wx/artprov.h>
#include <wx/image.h>

#include "EmbeddedImages.h"
#include "widgets/CommandIds.h"

wxBitmap OwnImage(const unsigned char* png, size_t bytes, const wxSize& size) {
    wxBitmap bitmap = wxBitmap::NewFromPNGData(png, bytes);
    // A PNG that fails to decode is returned invalid, and one already at the requested size skips
    // the rescale.
    if (!bitmap.IsOk() || bitmap.GetSize() == size) return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
}

namespace {
template <size_t N>
wxBitmap OwnImage(const unsigned char (&png)[N], const wxSize& size) {
    return OwnImage(png, N, size);
}

wxArtID ThemeIcon(int command) {
    switch (command) {
    case Cmd::Scan: return wxART_REFRESH;
    case Cmd::Grab: return wxART_GO_DOWN;
    case Cmd::Stop: return wxART_STOP;
    case Cmd::Find: return wxART_FIND;
    case Cmd::PostMessage: return wxART_EDIT;
    case Cmd::BrowseDir: return wxART_FOLDER_OPEN;
    case Cmd::About: return wxART_INFORMATION;
    // An empty id sends the command straight to OwnToolbarImage.
    default: return {};
    }
}

wxBitmap OwnToolbarImage(int command, const wxSize& size) {
    switch (command) {
    case Cmd::Pause: return OwnImage(kImage_pause, size);
    case Cmd::AutograbAll: return OwnImage(kImage_auto, size);
    case Cmd::ReadMessage: return OwnImage(kImage_read, size);
    case Cmd::Options: return OwnImage(kImage_options, size);
    default: return OwnImage(kImage_morlavintex, size);  // a theme without the standard icon
    }
}
}  // namespace

wxBitmap ToolbarImage(int command, const wxSize& size) {
    const wxArtID theme = ThemeIcon(command);
    if (!theme.empty()) {
        const wxBitmap icon = wxArtProvider::GetBitmap(theme, wxART_TOOLBAR, size);
        if (icon.IsOk()) return icon;
    }
    return OwnToolbarImage(command, size);
}

wxBitmap KillButtonImage(const wxSize& size) {
    const wxBitmap icon = wxArtProvider::GetBitmap(wxART_CLOSE, wxART_BUTTON, size);
    return icon.IsOk() ? icon : wxArtProvider::GetBitmap(wxART_CROSS_MARK, wxART_BUTTON, size);
}

wxIconBundle ProgramIcons() {
    wxIconBundle icons;
    for (int side : {16, 32, 48}) {
        wxIcon icon;
        icon.CopyFromBitmap(OwnImage(kImage_morlavintex, wxSize(side, side)));
        icons.AddIcon(icon);
    }
    return icons;
}
