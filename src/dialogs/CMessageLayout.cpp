/*
 * Builds the sizer shared by both message windows: the text stretches down the column, and the
 * status line and two buttons sit in a row beneath it.
 */
#include "dialogs/CMessageLayout.h"

#include <wx/sizer.h>

void LayOutMessageWindow(wxDialog& dialog, wxTextCtrl* text, int textGap, wxStaticText* status, wxButton* first,
                         wxButton* second) {
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(status, 0, wxALIGN_BOTTOM | wxLEFT, 2);
    // The stretch spacer pushes both buttons to the right edge.
    bottom->AddStretchSpacer();
    bottom->Add(first, 0, wxRIGHT, 20);
    bottom->Add(second, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(text, 1, wxEXPAND | wxBOTTOM, textGap);
    column->Add(bottom, 0, wxEXPAND);
    dialog.SetSizer(column);
}
