/*
 * Feeds a virtual report list from its model. The list keeps only a row count, and OnGetItemText
 * asks the model for each cell as it is painted.
 */
#include "dialogs/CPartsList.h"

#include "dialogs/ArticlePropertiesModel.h"
#include "widgets/CWxText.h"

CPartsList::CPartsList(wxWindow* parent, const ArticlePropertiesModel& partsModel, const wxPoint& position,
                       const wxSize& size)
    : wxListCtrl(parent, wxID_ANY, position, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
      model(partsModel) {
    for (const auto& column : ArticlePropertiesModel::kColumns)
        AppendColumn(column.heading, wxLIST_FORMAT_RIGHT, FromDIP(column.width));
    // The list starts empty until ShowRows.
    SetItemCount(0);
}

void CPartsList::ShowRows() {
    // Index -1 clears the selection on every row, so no old selection remains among the new rows.
    SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    SetItemCount(static_cast<long>(model.RowCount()));
    if (GetItemCount() > 0) EnsureVisible(0);
    Refresh();
}

wxString CPartsList::OnGetItemText(long item, long column) const {
    return ToWx(model.CellText(static_cast<size_t>(item), static_cast<size_t>(column)));
}
