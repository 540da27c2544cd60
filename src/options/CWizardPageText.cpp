/*
 * Lays a page out as an icon beside a bold, enlarged heading, followed by wrapped paragraphs, and
 * makes that column the page's sizer.
 */
#include "options/CWizardPageText.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "EmbeddedImages.h"
#include "widgets/CToolbarArt.h"

void CWizardPageText(wxWindow* page, const char* heading, std::initializer_list<const char*> paragraphs) {
    auto* icon = new wxStaticBitmap(
        page, wxID_ANY, OwnImage(kImage_morlavintex, sizeof kImage_morlavintex, page->FromDIP(wxSize(48, 48))));
    auto* title = new wxStaticText(page, wxID_ANY, heading);
    // The heading is bold and 1.3 times the size of the default font.
    title->SetFont(title->GetFont().Bold().Scaled(1.3f));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(icon, 0, wxRIGHT, page->FromDIP(12));
    top->Add(title, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxBOTTOM, page->FromDIP(16));
    for (const char* text : paragraphs) {
        auto* paragraph = new wxStaticText(page, wxID_ANY, text);
        // Each paragraph wraps at 540 DIPs, so the wrap width scales with the display, like the
        // spacing.
        paragraph->Wrap(page->FromDIP(540));
        column->Add(paragraph, 0, wxBOTTOM, page->FromDIP(14));
    }
    page->SetSizer(column);
}
