#include "window/CMenus.h"

#include "window/CWxText.h"
#include "window/PopupMenus.h"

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
        made->Append(entry.command, ToWx(label(e)), wxEmptyString, check ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    return made;
}

wxMenu* MakeItemMenu() {
    constexpr size_t kItemMenu = 1;
    return MakeMenu(MainMenus().at(kItemMenu), [](size_t entry) { return MenuLabel(kItemMenu, entry); });
}

wxMenu* MakeGroupMenu() { return MakeMenu(GroupMenu(), GroupMenuLabel); }
