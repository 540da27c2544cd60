#pragma once
// The pictures of the main window: the desktop theme's icons through wxArtProvider where a
// standard icon fits, and the program's own images (src/res, built into the program) for the
// rest and wherever the theme has no such icon.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// One of the program's own images (EmbeddedImages.h), scaled to `size` when it differs.
wxBitmap OwnImage(const unsigned char* png, size_t bytes, const wxSize& size);
wxBitmap ToolbarImage(int command, const wxSize& size);
wxBitmap KillButtonImage(const wxSize& size);
wxIconBundle ProgramIcons();
