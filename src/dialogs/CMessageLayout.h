#pragma once
// The layout the Read Message and Post Message windows share: the article's text over the whole
// width, and below it the status line on the left and two buttons on the right, 20 pixels apart.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Sets the dialog's sizer. `textGap` is the space in pixels between the text and the line below.
void LayOutMessageWindow(wxDialog& dialog, wxTextCtrl* text, int textGap, wxStaticText* status, wxButton* first,
                         wxButton* second);
