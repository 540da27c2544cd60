/*
 * Converts text between std::string, read as UTF-8, and wxString, and turns CRLF line ends into
 * LF.
 */
#include "window/CWxText.h"

wxString ToWx(const std::string& text) {
    wxString converted = wxString::FromUTF8(text.data(), text.size());
    // Non-empty bytes that are not valid UTF-8 are read as Latin-1 instead.
    if (converted.empty() && !text.empty()) converted = wxString(text.data(), wxConvISO8859_1, text.size());
    return converted;
}

std::string FromWx(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString ToWxLines(const std::string& text) {
    wxString converted = ToWx(text);
    converted.Replace("\r\n", "\n");
    return converted;
}
