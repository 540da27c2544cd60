#include "window/CMainStatusBar.h"

#include <vector>

#include "widgets/CWxText.h"
#include "window/StatusPanes.h"

namespace {
// A pane's text sits inside its border and padding.
constexpr int kTextMargin = 16;
}  // namespace

CMainStatusBar::CMainStatusBar(wxWindow* parent, CFolderTabCtrl::TabChanged onTabChanged)
    // A text wider than its pane (the message pane is narrow in a small window) ends in an
    // ellipsis and shows whole as the pane's tip.
    : wxStatusBar(parent, wxID_ANY, wxSTB_SIZEGRIP | wxSTB_ELLIPSIZE_END | wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE) {
    tabs = new CFolderTabCtrl(this, kTabsId, std::move(onTabChanged));
    tabs->Load(kTabTexts);
    filterEdit = new wxTextCtrl(this, kFilterEditId, wxEmptyString);
    filterEdit->SetFont(GetFont());

    const auto& panes = StatusPanes();
    std::vector<int> styles;
    for (const StatusPane& pane : panes) {
        styles.push_back(pane.flat ? wxSB_FLAT : wxSB_NORMAL);
        readableWidths.push_back(pane.widestText.empty() ? 0 : GetTextExtent(ToWx(pane.widestText)).x + kTextMargin);
    }
    const std::vector<int> widths = PaneWidths();
    SetFieldsCount(static_cast<int>(panes.size()), widths.data());
    SetStatusStyles(static_cast<int>(panes.size()), styles.data());
    for (size_t i = 0; i < panes.size(); ++i) SetStatusText(ToWx(panes[i].text), static_cast<int>(i));
    SetMinHeight(std::max(tabs->StripHeight(), filterEdit->GetBestSize().y) + 4);
    Bind(wxEVT_SIZE, &CMainStatusBar::OnSize, this);
}

std::vector<int> CMainStatusBar::PaneWidths() const {
    return StatusPaneWidths(GetClientSize().x, tabs->DesiredWidth(), readableWidths);
}

void CMainStatusBar::OnSize(wxSizeEvent& event) {
    const std::vector<int> widths = PaneWidths();
    SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    PlaceChildren();
    event.Skip();
}

// The tabs fill pane 0 from its top-left corner; the filter edit starts half its label's width
// again to the right of the label's start and runs to the end of pane 1.
void CMainStatusBar::PlaceChildren() {
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0) return;
    tabs->SetSize(0, 0, tabs->DesiredWidth(), client.y);
    wxRect filterPane;
    if (!GetFieldRect(kFilterPane, filterPane)) return;
    const int labelWidth = GetTextExtent(ToWx(StatusPanes()[kFilterPane].text)).x;
    const int left = filterPane.x + labelWidth * 3 / 2;
    const int width = filterPane.GetRight() - left;
    filterEdit->Show(width > 8 && filterPane.height > 4);
    if (filterEdit->IsShown()) filterEdit->SetSize(left, filterPane.y, width, filterPane.height);
}
