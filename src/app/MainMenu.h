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

namespace Cmd {
enum : int {
    TipOfTheDay = 7,
    BrowseDir = 32772,
    ClearLog = 32774,
    ClearQueue = 32775,
    CollapseSelected = 32776,
    CollapseAll = 32777,
    CopySubjects = 32778,
    EnqueueOnly = 32779,
    ExpandSelected = 32780,
    ExpandAll = 32781,
    OpenNzbFile = 32782,
    Options = 32783,
    SaveSelectionAsNzb = 32784,
    FirstTimeWizard = 32786,
    Grab = 32787,
    GrabAndOpen = 32788,
    JumpToUrl = 32789,
    ViewList = 32790,
    ViewLog = 32791,
    MoveToTopInQueue = 32793,
    Pause = 32794,
    PostMessage = 32795,
    Properties = 32796,
    ViewQueue = 32797,
    RemoveFromList = 32799,
    RemoveGroup = 32800,
    RemoveFromQueue = 32801,
    ResetGroup = 32802,
    Scan = 32803,
    SelectAll = 32804,
    Stop = 32815,
    AutograbAll = 32816,
    NextTab = 32817,
    VersionHistory = 32820,
    ViewSpeed = 32822,
    ViewThreads = 32824,
    ReadMessage = 32825,
    SetDir = 32826,
    GrabAt = 32828,
    Find = 57636,
    About = 57664,
    Exit = 57665,
    Help = 57670,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
};
}  // namespace Cmd

struct MenuEntry {
    int command = 0;  // 0: a separator
    std::string text; // without any key
};

struct MenuSpec {
    std::string title;
    std::vector<MenuEntry> entries;
};

struct KeyBinding {
    std::string key;  // "Ctrl+Shift+E", "Enter", "+"
    int command = 0;
};

// File, Item, List, View, Help.
const std::vector<MenuSpec>& MainMenus();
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
