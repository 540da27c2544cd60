#pragma once
// Text between the program's byte strings and the window toolkit's strings. Subjects and names
// from servers are not always UTF-8: text that is not valid UTF-8 is shown as Latin-1.
#include <wx/string.h>

#include <string>

wxString ToWx(const std::string& text);
std::string FromWx(const wxString& text);  // UTF-8
// Text with CR LF line ends for a multi-line text control, which keeps LF alone.
wxString ToWxLines(const std::string& text);
