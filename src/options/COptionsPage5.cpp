#include "options/COptionsPage5.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/valtext.h>

#include "options/AdvancedSettingsModel.h"
#include "store/IniFile.h"
#include "widgets/CScreenPoints.h"
#include "widgets/CWxText.h"

namespace {
wxString NameOf(size_t item) { return wxString::Format("%zu", item); }

// A number item reads its text as the model does: the leading digits, and 0 when there are none
// (an emptied field). The grid's own reading refuses an empty field with a box of its own and,
// when OK takes the text, goes back to the old value and lets the sheet close; the page's range
// check is the one that refuses a number. Keys other than digits and the minus sign are still
// kept out.
class NumberProperty : public wxIntProperty {
public:
    NumberProperty(const wxString& label, const wxString& name) : wxIntProperty(label, name) {
        wxTextValidator digits(wxFILTER_INCLUDE_CHAR_LIST);
        digits.SetCharIncludes("0123456789-");
        SetValidator(digits);
    }
    bool StringToValue(wxVariant& variant, const wxString& text, int) const override {
        const long number = static_cast<long>(ParseProfileInt(FromWx(text)));
        if (variant.GetType() == wxPG_VARIANT_TYPE_LONG && variant.GetLong() == number) return false;
        variant = number;
        return true;
    }
};
}  // namespace

COptionsPage5::COptionsPage5(wxWindow* parent, AdvancedSettingsModel& pageModel) : wxPanel(parent), model(pageModel) {
    wxPropertyGrid::RegisterAdditionalEditors();  // the spin button of the number items
    grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED | wxBORDER_SUNKEN);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 5);
    SetSizer(column);
    Build();
    grid->Bind(wxEVT_PG_CHANGED, &COptionsPage5::OnChanged, this);
}

// Every item in table order under its group; all groups expanded, "Appearance" at the top.
void COptionsPage5::Build() {
    const auto& items = AdvancedSettingsModel::Items();
    properties.assign(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        const AdvancedItem& item = items[i];
        const wxString label = ToWx(std::string(item.label));
        wxPGProperty* property = nullptr;
        switch (item.kind) {
        case AdvancedKind::Group: property = new wxPropertyCategory(label, NameOf(i)); break;
        case AdvancedKind::CheckBox: property = new wxBoolProperty(label, NameOf(i)); break;
        case AdvancedKind::RadioGroup:
        case AdvancedKind::Combo: {
            wxPGChoices choices;
            for (size_t c = 0; c < item.choices.size(); ++c) choices.Add(ToWx(std::string(item.choices[c])), static_cast<int>(c));
            property = new wxEnumProperty(label, NameOf(i), choices);
            break;
        }
        case AdvancedKind::Date: property = new wxDateProperty(label, NameOf(i)); break;
        case AdvancedKind::Browse: property = new wxDirProperty(label, NameOf(i)); break;
        case AdvancedKind::Spin: property = new NumberProperty(label, NameOf(i)); break;
        case AdvancedKind::Edit:
        case AdvancedKind::IpAddress: property = new wxStringProperty(label, NameOf(i)); break;
        }
        if (item.parent >= 0 && properties[static_cast<size_t>(item.parent)])
            grid->AppendIn(properties[static_cast<size_t>(item.parent)], property);
        else
            grid->Append(property);
        if (item.kind == AdvancedKind::CheckBox) property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
        // A spin button beside the number, with no range of its own: a number out of the item's
        // range, below it as above it, is refused when the page is left, with the page's message.
        // A range here would have the grid refuse it at once, with a box of its own.
        if (item.kind == AdvancedKind::Spin) property->SetEditor(wxPGEditor_SpinCtrl);
        properties[i] = property;
        ShowValue(i);
    }
    grid->ExpandAll();
    grid->Scroll(0, 0);  // "Appearance" first
}

void COptionsPage5::ShowValue(size_t item) {
    wxPGProperty* property = properties[item];
    if (!property) return;
    switch (AdvancedSettingsModel::Items()[item].kind) {
    case AdvancedKind::CheckBox: property->SetValue(wxVariant(model.Value(item) != 0)); break;
    case AdvancedKind::RadioGroup:
    case AdvancedKind::Combo:
    case AdvancedKind::Spin: property->SetValue(wxVariant(static_cast<long>(model.Value(item)))); break;
    case AdvancedKind::Edit:
    case AdvancedKind::IpAddress: property->SetValue(wxVariant(ToWx(model.Text(item)))); break;
    default: break;
    }
}

void COptionsPage5::OnChanged(wxPropertyGridEvent& event) {
    wxPGProperty* property = event.GetProperty();
    unsigned long item = 0;
    if (!property || !property->GetName().ToULong(&item) || item >= properties.size()) return;
    const wxVariant value = property->GetValue();
    std::vector<size_t> changed;
    switch (AdvancedSettingsModel::Items()[item].kind) {
    case AdvancedKind::CheckBox: changed = model.SetChecked(item, value.GetBool()); break;
    case AdvancedKind::RadioGroup:
    case AdvancedKind::Combo: changed = model.SetChoice(item, static_cast<int>(value.GetLong())); break;
    case AdvancedKind::Spin: changed = model.SetText(item, FromWx(property->GetValueAsString())); break;
    case AdvancedKind::Edit:
    case AdvancedKind::IpAddress: changed = model.SetText(item, FromWx(value.GetString())); break;
    default: break;
    }
    for (size_t other : changed)
        if (other != item) ShowValue(other);
}

bool COptionsPage5::CommitEditor() { return grid->CommitChangesFromEditor(); }

void COptionsPage5::FocusItem(size_t item) {
    if (item >= properties.size() || !properties[item]) return;
    // Focusing the grid itself afterwards would leave the editor looking focused, its text
    // selected, while the grid took the keys and dropped them.
    grid->SelectProperty(properties[item], true);
}

std::string COptionsPage5::Report(const std::string& prefix) const {
    std::string lines;
    for (size_t i = 0; i < properties.size(); ++i) {
        wxPGProperty* property = properties[i];
        if (!property || property->IsCategory()) continue;
        const std::string key = prefix + "item " + std::to_string(i);
        lines += key + ": " + FromWx(property->GetLabel()) + " = " + FromWx(property->GetValueAsString()) + "\n";
        const wxRect rect = grid->GetPropertyRect(property, property);
        if (!rect.IsEmpty()) {
            const wxPoint shown = grid->CalcScrolledPosition(wxPoint(grid->GetSplitterPosition() + 10, rect.y + rect.height / 2));
            const wxPoint value = grid->ClientToScreen(shown);
            lines += key + " value at: " + ScreenPointText(value) + "\n";
        }
    }
    // The spin button of the number being edited: its upper and lower halves.
    if (const wxWindow* spin = grid->GetEditorControlSecondary(); spin && spin->IsShownOnScreen()) {
        const wxRect rect = spin->GetScreenRect();
        const int x = rect.x + rect.width / 2;
        lines += prefix + "spin up at: " + ScreenPointText(wxPoint(x, rect.y + rect.height / 4)) + "\n";
        lines += prefix + "spin down at: " + ScreenPointText(wxPoint(x, rect.y + rect.height * 3 / 4)) + "\n";
    }
    return lines;
}
