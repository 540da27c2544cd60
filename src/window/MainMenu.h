#pragma once
// The main window's commands, menus, keys and tool-bar buttons as plain tables, so that the
// window builds them from one source and tests can check them without a display.
//
// Keys: a key written after "\t" in a menu label is a live shortcut on the desktop toolkit, so a
// label carries a key only when the frame's key table binds that key to the same command, and
// only on the first menu item of that command. Frame keys without a menu item go into the
// frame's accelerator table. The list keys ("+", "-", Delete, Enter) are handled by the lists
// themselves, so that typing in the filter edit is never taken over.
#include <string>
#include <vector>

#include "widgets/CommandIds.h"

struct MenuEntry {
    int command = 0;  // 0: a separator
    std::string text; // without any key
};

struct MenuDefinition {
    std::string title;
    std::vector<MenuEntry> entries;
};

struct KeyBinding {
    std::string key;  // "Ctrl+Shift+E", "Enter", "+"
    int command = 0;
};

// File, Item, List, View, Help.
const std::vector<MenuDefinition>& MainMenus();
// Keys that work anywhere in the main window.
const std::vector<KeyBinding>& FrameKeys();
// Keys that the article and groups lists handle while they have the focus.
const std::vector<KeyBinding>& ListKeys();

// The label of entry `entry` of menu `menu`, with "\t<key>" where the frame's keys agree.
std::string MenuLabel(size_t menu, size_t entry);
// Frame keys whose command has no menu item to carry them.
std::vector<KeyBinding> KeysWithoutMenuItem();

// The key in one spelling: modifiers in the order Ctrl, Alt, Shift, then the key, upper case
// ("shift+ctrl+e" -> "CTRL+SHIFT+E"), so that two spellings of one key compare equal.
std::string NormalisedKey(const std::string& key);

struct ToolButton {
    int command = 0;  // 0: a separator
    std::string text;
};
// The tool bar, left to right.
const std::vector<ToolButton>& ToolbarButtons();

// A command's string: its prompt, and after a line end the short name a tool-bar button shows
// as its tip ("Scan the selected newsgroup for attachments.\nScan"). Commands without one are
// not listed.
struct CommandString {
    int command = 0;
    std::string text;
};
const std::vector<CommandString>& CommandStrings();
// The prompt (the string's first line) that the status bar's message pane shows while the
// command's menu item is highlighted or the pointer rests on its tool-bar button; empty when
// the command has none.
std::string CommandPrompt(int command);
// The tip of a tool-bar button: the second line of its command's string, else its own text.
std::string ToolTip(const ToolButton& button);
