/*
 * Holds the main window's menus, frame keys, list keys, tool bar and command strings as static
 * tables that are built once on first use. Menu labels and the accelerator list are derived from
 * the menu and frame-key tables: a menu label gets its key only at the first place its command
 * appears, and frame keys whose command has no menu entry are left for the accelerator table.
 * NormalisedKey gives key spellings one canonical form. Command strings supply status-bar prompts
 * and tool-bar tips.
 */
#include "window/MainMenu.h"

#include <algorithm>
#include <cctype>

namespace {
// A default entry has command 0, which the tables and MenuLabel read as a separator.
const MenuEntry kSeparator{};
}  // namespace

const std::vector<MenuDefinition>& MainMenus() {
    // BrowseDir appears in both File and Item. The first-entry rule puts Ctrl+B only on File's
    // entry 4, while Item's entry 16 shows plain "Browse Dir".
    static const std::vector<MenuDefinition> menus = {
        {"&File",
         {{Cmd::Scan, "&Scan"},
          {Cmd::Pause, "Pa&use"},
          {Cmd::Stop, "St&op"},
          kSeparator,
          {Cmd::BrowseDir, "&Browse Dir..."},
          {Cmd::AutograbAll, "&Autograb All"},
          kSeparator,
          {Cmd::OpenNzbFile, "Open NZB File"},
          {Cmd::SaveSelectionAsNzb, "Save Selection as NZB file"},
          kSeparator,
          {Cmd::Options, "Options..."},
          {Cmd::FirstTimeWizard, "First Time Wizard..."},
          kSeparator,
          {Cmd::Exit, "E&xit"}}},
        {"&Item",
         {{Cmd::Grab, "&Grab!"},
          {Cmd::GrabAndOpen, "Grab And Open (Be Careful)"},
          {Cmd::EnqueueOnly, "Enqueue Only"},
          {Cmd::GrabAt, "Grab at..."},
          kSeparator,
          {Cmd::ReadMessage, "&Read Message"},
          {Cmd::PostMessage, "&Post Message"},
          kSeparator,
          {Cmd::MoveToTopInQueue, "Move To Top In Queue"},
          {Cmd::RemoveFromQueue, "Remove From Queue"},
          {Cmd::RemoveFromList, "Remove From List"},
          kSeparator,
          {Cmd::CopySubjects, "Copy subject(s) to clipboard"},
          {Cmd::JumpToUrl, "Jump to first URL in subject"},
          kSeparator,
          {Cmd::SetDir, "Set Dir"},
          {Cmd::BrowseDir, "Browse Dir"},
          kSeparator,
          {Cmd::Properties, "Properties"}}},
        {"&List",
         {{Cmd::Find, "&Find"},
          {Cmd::SelectAll, "Select &All"},
          kSeparator,
          {Cmd::ExpandAll, "Expand all multigroups"},
          {Cmd::CollapseAll, "Collapse all multigroups"},
          kSeparator,
          {Cmd::ClearQueue, "Clear Queue"},
          {Cmd::ClearLog, "Clear Log"},
          kSeparator,
          {Cmd::ResetGroup, "&Reset Group"}}},
        {"&View",
         {{Cmd::ViewList, "List"},
          {Cmd::ViewQueue, "Queue"},
          {Cmd::ViewLog, "Log"},
          kSeparator,
          {Cmd::ViewToolbar, "&Toolbar"},
          {Cmd::ViewStatusBar, "&Status Bar"},
          {Cmd::ViewSpeed, "Speed"},
          {Cmd::ViewThreads, "T&hreads"}}},
        {"&Help",
         {{Cmd::Help, "Help"},
          {Cmd::VersionHistory, "Version history"},
          {Cmd::TipOfTheDay, "Tip of the day..."},
          kSeparator,
          {Cmd::About, "&About Morlavintex..."}}},
    };
    return menus;
}

const std::vector<KeyBinding>& FrameKeys() {
    // Each command appears at most once here, so FrameKeyOf's first match is that command's only
    // key.
    static const std::vector<KeyBinding> keys = {
        {"Ctrl+Q", Cmd::Exit},
        {"Ctrl+B", Cmd::BrowseDir},
        {"Ctrl+Shift+X", Cmd::ClearQueue},
        {"Ctrl+Shift+C", Cmd::CollapseAll},
        {"Ctrl+C", Cmd::CopySubjects},
        {"Ctrl+F", Cmd::Find},
        {"Ctrl+E", Cmd::EnqueueOnly},
        {"Ctrl+Shift+E", Cmd::ExpandAll},
        {"Ctrl+Enter", Cmd::GrabAndOpen},
        {"Ctrl+J", Cmd::JumpToUrl},
        {"Ctrl+T", Cmd::MoveToTopInQueue},
        {"Ctrl+U", Cmd::Pause},
        {"Ctrl+P", Cmd::PostMessage},
        {"Ctrl+R", Cmd::ResetGroup},
        {"Ctrl+S", Cmd::Scan},
        {"Ctrl+A", Cmd::SelectAll},
        {"Ctrl+O", Cmd::Stop},
        {"Ctrl+L", Cmd::NextTab},
        {"Ctrl+V", Cmd::ReadMessage},
        {"Ctrl+D", Cmd::SetDir},
        {"F1", Cmd::Help},
    };
    return keys;
}

const std::vector<KeyBinding>& ListKeys() {
    static const std::vector<KeyBinding> keys = {
        {"-", Cmd::CollapseSelected},
        {"+", Cmd::ExpandSelected},
        {"Enter", Cmd::Grab},
        {"Delete", Cmd::RemoveGroup},
    };
    return keys;
}

namespace {
// Returns the first binding for the command, or nullptr when no frame key has it.
const KeyBinding* FrameKeyOf(int command) {
    const auto& keys = FrameKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), [command](const KeyBinding& k) { return k.command == command; });
    return found == keys.end() ? nullptr : &*found;
}

// Stops at the command's first appearance, walking the menus in order and each menu's entries in
// order. The result is true only when that appearance is exactly (menu, entry).
bool IsFirstMenuEntryOf(int command, size_t menu, size_t entry) {
    const auto& menus = MainMenus();
    for (size_t m = 0; m < menus.size(); ++m)
        for (size_t e = 0; e < menus[m].entries.size(); ++e)
            if (menus[m].entries[e].command == command) return m == menu && e == entry;
    return false;
}

bool HasMenuEntry(int command) {
    for (const auto& menu : MainMenus())
        for (const auto& entry : menu.entries)
            if (entry.command == command) return true;
    return false;
}
}  // namespace

// Out-of-range indices throw std::out_of_range from at(). For example, (0, 0) gives
// "&Scan\tCtrl+S", and (1, 16) gives "Browse Dir".
std::string MenuLabel(size_t menu, size_t entry) {
    const MenuEntry& item = MainMenus().at(menu).entries.at(entry);
    const KeyBinding* key = FrameKeyOf(item.command);
    // Separators, commands without a frame key, and later duplicates of a command all keep their
    // plain text.
    if (item.command == 0 || !key || !IsFirstMenuEntryOf(item.command, menu, entry)) return item.text;
    return item.text + "\t" + key->key;
}

// With the tables as they stand, this yields only Ctrl+L (NextTab), since every other frame-key
// command has a menu entry.
std::vector<KeyBinding> KeysWithoutMenuItem() {
    std::vector<KeyBinding> keys;
    for (const auto& binding : FrameKeys())
        if (!HasMenuEntry(binding.command)) keys.push_back(binding);
    return keys;
}

// Peels leading "modifier+" prefixes in any case and in any order, and a repeated modifier counts
// once. For example, "alt+Del" becomes "ALT+DELETE".
std::string NormalisedKey(const std::string& key) {
    bool ctrl = false, alt = false, shift = false;
    std::string rest = key;
    for (;;) {
        const size_t plus = rest.find('+');
        // A '+' at the front or the end is the key itself, not a separator. So "+" stays "+", and
        // "Ctrl++" becomes "CTRL++".
        if (plus == std::string::npos || plus == 0 || plus + 1 == rest.size()) break;
        std::string modifier = rest.substr(0, plus);
        std::transform(modifier.begin(), modifier.end(), modifier.begin(), [](unsigned char c) { return std::toupper(c); });
        if (modifier == "CTRL")
            ctrl = true;
        else if (modifier == "ALT")
            alt = true;
        else if (modifier == "SHIFT")
            shift = true;
        else
            break;
        rest = rest.substr(plus + 1);
    }
    std::transform(rest.begin(), rest.end(), rest.begin(), [](unsigned char c) { return std::toupper(c); });
    // These aliases are compared after upper-casing, so "del" and "Return" also match.
    if (rest == "DEL") rest = "DELETE";
    if (rest == "RETURN") rest = "ENTER";
    return std::string(ctrl ? "CTRL+" : "") + (alt ? "ALT+" : "") + (shift ? "SHIFT+" : "") + rest;
}

const std::vector<ToolButton>& ToolbarButtons() {
    // Each empty {} is a separator with command 0.
    static const std::vector<ToolButton> buttons = {
        {Cmd::Scan, "Scan"},   {},
        {Cmd::Grab, "Grab"},   {Cmd::Pause, "Pause"},       {Cmd::Stop, "Stop"},  {},
        {Cmd::AutograbAll, "Auto"}, {},
        {Cmd::Find, "Find"},   {Cmd::ReadMessage, "Read"},  {Cmd::PostMessage, "Post"}, {},
        {Cmd::BrowseDir, "Browse"}, {},
        {Cmd::Options, "Options"}, {},
        {Cmd::About, "About"},
    };
    return buttons;
}

const std::vector<CommandString>& CommandStrings() {
    // Each text is "prompt\ntip name", but some entries have no tip line. Commands missing from
    // this table get an empty prompt.
    static const std::vector<CommandString> strings = {
        {Cmd::Scan, "Scan the selected newsgroup for attachments.\nScan"},
        {Cmd::AutograbAll, "Scan all newsgroups and grab all articles.\nAutograb All"},
        {Cmd::Grab, "Grab the selected item(s).\nGrab!"},
        {Cmd::GrabAndOpen, "Grab and open the selected items.\nGrab and open"},
        {Cmd::EnqueueOnly, "Place in the queue."},
        {Cmd::Stop, "Stop all tasks.\nStop"},
        {Cmd::Pause, "Pause tasks.\nPause"},
        {Cmd::RemoveFromQueue, "Remove the selected items from the pending tasks."},
        {Cmd::MoveToTopInQueue, "Move the selected item to the top of the pending tasks."},
        {Cmd::ClearQueue, "Clear the entire queue"},
    };
    return strings;
}

namespace {
// Line `line` (0 or 1) of the command's string; empty when it has none.
std::string CommandStringLine(int command, int line) {
    const auto& strings = CommandStrings();
    const auto found = std::find_if(strings.begin(), strings.end(), [command](const CommandString& s) { return s.command == command; });
    if (found == strings.end()) return {};
    const size_t end = found->text.find('\n');
    if (line == 0) return found->text.substr(0, end);
    // Any line number other than 0 is treated as the second line.
    return end == std::string::npos ? std::string() : found->text.substr(end + 1);
}
}  // namespace

std::string CommandPrompt(int command) { return CommandStringLine(command, 0); }

// For example, the Grab button's tip is "Grab!". Find, Read, Post, Browse, Options and About have
// no command string, so each shows its own button text.
std::string ToolTip(const ToolButton& button) {
    const std::string tip = CommandStringLine(button.command, 1);
    return tip.empty() ? button.text : tip;
}
