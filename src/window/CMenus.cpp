#include "window/CMenus.h"

#include <wx/toplevel.h>

#include "widgets/CWxText.h"
#include "window/PopupMenus.h"

namespace {
// A pop-up menu's highlights and its close go on to the main window, whose message pane shows
// the prompts, as those of the menu bar do by themselves.
void PassPromptsToMainWindow(wxMenu* menu) {
    const auto pass = [menu](wxMenuEvent& event) {
        event.Skip();
        wxWindow* invoker = menu->GetInvokingWindow();
        wxWindow* main = invoker ? wxGetTopLevelParent(invoker) : nullptr;
        if (main && main != invoker) main->GetEventHandler()->ProcessEvent(event);
    };
    menu->Bind(wxEVT_MENU_HIGHLIGHT, pass);
    menu->Bind(wxEVT_MENU_CLOSE, pass);
}
}  // namespace

wxMenu* MakeMenu(const MenuDefinition& menu, const std::function<std::string(size_t entry)>& label,
                 const std::function<bool(int command)>& checkable) {
    auto* made = new wxMenu;
    for (size_t e = 0; e < menu.entries.size(); ++e) {
        const MenuEntry& entry = menu.entries[e];
        if (entry.command == 0) {
            made->AppendSeparator();
            continue;
        }
        const bool check = checkable && checkable(entry.command);
        made->Append(entry.command, ToWx(label(e)), ToWx(CommandPrompt(entry.command)), check ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    PassPromptsToMainWindow(made);
    return made;
}

wxMenu* MakeItemMenu() {
    constexpr size_t kItemMenu = 1;
    return MakeMenu(MainMenus().at(kItemMenu), [](size_t entry) { return MenuLabel(kItemMenu, entry); });
}

wxMenu* MakeGroupMenu() { return MakeMenu(GroupMenu(), GroupMenuLabel); }
