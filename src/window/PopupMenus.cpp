/*
 * Holds the groups list's right-click menu as a static table, and labels its entries with a key
 * taken from the frame keys or the list keys.
 */
#include "window/PopupMenus.h"

const MenuDefinition& GroupMenu() {
    static const MenuDefinition menu = {"Group",
                                        {{Cmd::Scan, "&Scan"},
                                         {},
                                         {Cmd::BrowseDir, "Browse Dir..."},
                                         {},
                                         {Cmd::EditGroups, "Edit Groups"},
                                         {},
                                         {Cmd::ResetGroup, "Reset Group"},
                                         {Cmd::RemoveGroup, "Remove Group"}}};
    return menu;
}

std::string GroupMenuLabel(size_t entry) {
    const MenuEntry& item = GroupMenu().entries.at(entry);
    // Frame keys are searched before list keys, and the first match wins. There is no first-entry
    // check here: Scan gets Ctrl+S, Remove Group gets Delete, and Edit Groups gets no key.
    for (const auto* keys : {&FrameKeys(), &ListKeys()})
        for (const KeyBinding& binding : *keys)
            if (binding.command == item.command && item.command != 0) return item.text + "\t" + binding.key;
    return item.text;
}
