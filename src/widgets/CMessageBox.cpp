/*
 * Shows a modal box over `parent` with the icon for the message's kind; any kind other than Error
 * or Warning gets the information icon.
 */
#include "widgets/CMessageBox.h"

#include <wx/msgdlg.h>

#include "widgets/CWxText.h"

void ShowMessageBox(wxWindow* parent, MessageKind kind, const std::string& text) {
    const long icon = kind == MessageKind::Error     ? wxICON_ERROR
                      : kind == MessageKind::Warning ? wxICON_WARNING
                                                     : wxICON_INFORMATION;
    wxMessageBox(ToWx(text), "Morlavintex", wxOK | icon, parent);
}
