#pragma once
// The Properties window's list of parts: a virtual report list that asks its model for the text
// of each cell it paints, so that an attachment of ten thousand parts fills it at once. Every
// column is right-aligned; one row at a time can be selected.
//
// UI thread only.
#include <wx/listctrl.h>

class ArticlePropertiesModel;

class CPartsList : public wxListCtrl {
public:
    // `model` outlives the list.
    CPartsList(wxWindow* parent, const ArticlePropertiesModel& model, const wxPoint& position, const wxSize& size);

    // The model holds another attachment: the list shows its rows from the top.
    void ShowRows();

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    const ArticlePropertiesModel& model;
};
