#pragma once
// The program's message box: "Morlavintex" as its caption, an OK button and the icon of the
// message's kind (stop for an error). UI thread; returns when the box is closed.
#include <wx/window.h>

#include <string>

#include "store/MessageSink.h"

void ShowMessageBox(wxWindow* parent, MessageKind kind, const std::string& text);
