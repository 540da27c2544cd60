#include "dialogs/CArticleProperties.h"

#include <wx/menu.h>

#include "dialogs/CPartsList.h"
#include "dialogs/MessageDialogTexts.h"
#include "store/Log.h"
#include "widgets/CWxText.h"
#include "widgets/CommandIds.h"

namespace {
// The places of the children in dialog units, in a client area of 296 x 268: the list over the
// top, the "Dir:" label and the folder along the bottom.
const wxSize kClient(296, 268);
const wxRect kListRect(0, 0, 296, 248);
const wxRect kLabelRect(4, 254, 18, 9);
const wxRect kDirRect(24, 252, 268, 13);
}  // namespace

CArticleProperties::CArticleProperties(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ArticlePropertiesModel::kTitle, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER) {
    auto place = [this](const wxRect& units) {
        return wxRect(ConvertDialogToPixels(units.GetPosition()), ConvertDialogToPixels(units.GetSize()));
    };
    const wxRect listRect = place(kListRect), labelRect = place(kLabelRect), dirRect = place(kDirRect);
    list = new CPartsList(this, model, listRect.GetPosition(), listRect.GetSize());
    dirLabel = new wxStaticText(this, wxID_ANY, ArticlePropertiesModel::kDirLabel, labelRect.GetPosition(),
                                labelRect.GetSize());
    directory = new wxTextCtrl(this, wxID_ANY, wxEmptyString, dirRect.GetPosition(), dirRect.GetSize(),
                               wxTE_READONLY);
    SetClientSize(ConvertDialogToPixels(kClient));
    firstClient = GetClientSize();

    Bind(wxEVT_SIZE, &CArticleProperties::OnSize, this);
    list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CArticleProperties::OnRightClick, this);
    Bind(wxEVT_MENU, &CArticleProperties::OnReadMessage, this, Cmd::ReadMessage);
    // The window has no button for Escape to press: Escape closes it as its close box does,
    // which hides it.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            Close();
        else
            event.Skip();
    });
}

void CArticleProperties::SetAttachment(Attachment attachment) {
    model.SetAttachment(std::move(attachment));
    list->ShowRows();
    directory->ChangeValue(ToWx(model.Directory()));
}

// Every child keeps its first rectangle, scaled to the client size. Before the window had a
// size there is nothing to scale by: the children stay, and the size they have then is the
// first one.
void CArticleProperties::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize client = GetClientSize();
    const bool first = firstRects.empty();
    for (wxWindow* child : GetChildren()) {
        if (first) {
            const wxRect rect = child->GetRect();
            firstRects[child] = {rect.x, rect.y, rect.width, rect.height};
        }
        const auto found = firstRects.find(child);
        if (found == firstRects.end()) continue;
        const auto scaled = ScaleRect(found->second, firstClient.x, firstClient.y, client.x, client.y);
        if (!scaled) continue;
        child->SetSize(scaled->x, scaled->y, scaled->width, scaled->height);
        child->Refresh();
    }
    if (firstClient.x == 0 || firstClient.y == 0) firstClient = client;
}

// Only a click on a row opens the menu.
void CArticleProperties::OnRightClick(wxListEvent& event) {
    if (event.GetIndex() < 0) return;
    wxMenu menu;
    menu.Append(Cmd::ReadMessage, kReadMessageMenuItem);
    PopupMenu(&menu);
}

// Read Message of the selected part; with none selected nothing happens. The row's state in
// its group stays as it is.
void CArticleProperties::OnReadMessage(wxCommandEvent&) {
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    Log("Item %ld was selected!\n", row);
    if (const auto part = model.PartToRead(row); part && readPart) readPart(*part);
}

std::string CArticleProperties::DirectoryShown() const { return FromWx(directory->GetValue()); }

std::vector<wxRect> CArticleProperties::ChildRects() const {
    std::vector<wxRect> rects;
    for (const wxWindow* child : GetChildren()) rects.push_back(child->GetRect());
    return rects;
}
