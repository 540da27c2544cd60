#pragma once
// The two lists' right-click menus as plain tables: the article list's is the main menu's
// "&Item" menu; the groups list has its own.
#include <vector>

#include "window/MainMenu.h"

// Scan, Browse Dir..., Edit Groups, Reset Group, Remove Group (with separators between).
const MenuDefinition& GroupMenu();
// The label of an entry of the group menu, with its key where the frame's keys or the list's
// keys bind one to the same command.
std::string GroupMenuLabel(size_t entry);
