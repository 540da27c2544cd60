#pragma once
// The welcome and closing pages' layout: the program's icon at the top left beside a bold
// heading, and paragraphs below it. UI thread.
#include <wx/window.h>

#include <initializer_list>

// Lays out `page` with the icon, `heading` and the paragraphs.
void CWizardPageText(wxWindow* page, const char* heading, std::initializer_list<const char*> paragraphs);
