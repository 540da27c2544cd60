#pragma once
// Window menus made from the plain menu tables (MainMenu.h, PopupMenus.h).
#include <wx/menu.h>

#include <functional>
#include <string>

#include "window/MainMenu.h"

// A menu with the entries of `menu`; `label` gives each entry's text (with its key), and the
// entries whose command `checkable` names get a check mark.
wxMenu* MakeMenu(const MenuDefinition& menu, const std::function<std::string(size_t entry)>& label,
                 const std::function<bool(int command)>& checkable = {});
// The main menu's "&Item" menu, which the article list opens on a right click.
wxMenu* MakeItemMenu();
// The groups list's menu.
wxMenu* MakeGroupMenu();
