#pragma once
// The Properties window: the parts of one attachment (part number, message id, bytes, lines,
// article number) over its download folder. Modeless and resizable, made hidden with the frame
// and kept until the frame goes; its close box and Escape hide it. A right-click on a part
// offers Read Message of that one article.
//
// Resizing keeps every child where it was in the first layout, scaled to the new client size
// (ScaleRect). UI thread only.
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/ArticlePropertiesModel.h"
#include "dialogs/ScaleRect.h"

class CPartsList;

class CArticleProperties : public wxDialog {
public:
    explicit CArticleProperties(wxWindow* parent);

    // Shows the attachment, its parts loaded.
    void SetAttachment(Attachment attachment);
    const ArticlePropertiesModel& Model() const { return model; }

    // Read Message of one part: the attachment with that part's message id as its Id.
    std::function<void(const Attachment& part)> readPart;

    // Where things are, for the program's UI report.
    const CPartsList& List() const { return *list; }
    std::string DirectoryShown() const;
    // Each child's rectangle in client coordinates, in window order.
    std::vector<wxRect> ChildRects() const;

private:
    void OnSize(wxSizeEvent& event);
    void OnRightClick(wxListEvent& event);
    void OnReadMessage(wxCommandEvent& event);

    ArticlePropertiesModel model;
    CPartsList* list = nullptr;
    wxStaticText* dirLabel = nullptr;
    wxTextCtrl* directory = nullptr;
    wxSize firstClient;  // the client size when the children were placed
    std::map<wxWindow*, ChildRect> firstRects;  // each child's rectangle at the first layout
};
