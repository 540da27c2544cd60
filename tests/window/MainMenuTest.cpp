/*
 * Checks that the main window's menus, keys, tool bar and status texts agree. LiveKeys gathers
 * each key the frame answers: the accelerator after a tab in each menu label, plus the keys with
 * no menu item, all passed through NormalisedKey so spelling and modifier order do not matter. The
 * tests then require each live key to be bound once and to match the frame's accelerator table,
 * and the list keys to stay off the frame. Each commanded button must also be a menu item with a
 * tip, and each command string a menu item with a prompt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "window/MainMenu.h"

namespace {
// Every key that works in the main window, with the command it runs: the keys of menu labels
// and the frame's own accelerator table.
std::multimap<std::string, int> LiveKeys() {
    std::multimap<std::string, int> live;
    const auto& menus = MainMenus();
    for (size_t m = 0; m < menus.size(); ++m)
        for (size_t e = 0; e < menus[m].entries.size(); ++e) {
            const std::string label = MenuLabel(m, e);
            // A label carries its key after a tab; a label without a tab adds no key.
            const size_t tab = label.find('\t');
            if (tab != std::string::npos) live.emplace(NormalisedKey(label.substr(tab + 1)), menus[m].entries[e].command);
        }
    for (const auto& key : KeysWithoutMenuItem()) live.emplace(NormalisedKey(key.key), key.command);
    return live;
}
}  // namespace

TEST(MainMenu, EveryLiveKeyIsBoundOnce) {
    const auto live = LiveKeys();
    // Because live is a multimap, a key met on two labels, or on a label and among the keys
    // without a menu item, counts above one here.
    for (const auto& [key, command] : live) EXPECT_EQ(live.count(key), 1u) << key;
    // ... and every frame key is live.
    for (const auto& key : FrameKeys()) EXPECT_EQ(live.count(NormalisedKey(key.key)), 1u) << key.key;
}

TEST(MainMenu, LabelsShowOnlyTheKeysThatWork) {
    const auto live = LiveKeys();
    std::map<std::string, int> frameKeys;
    for (const auto& key : FrameKeys()) frameKeys.emplace(NormalisedKey(key.key), key.command);
    // at throws for a live key the frame's table lacks, and Google Test reports the throw as a
    // failure; a key that is present must run the same command.
    for (const auto& [key, command] : live) EXPECT_EQ(frameKeys.at(key), command) << key;

    // Keys that collide on the same command name stay off the other labels.
    const struct {
        std::string key;
        int command;
    } expected[] = {
        {"CTRL+A", Cmd::SelectAll},  // not Autograb All
        {"CTRL+L", Cmd::NextTab},    // not List, Queue or Log
        {"CTRL+Q", Cmd::Exit},
        {"CTRL+B", Cmd::BrowseDir},  // on the File menu's item only
        {"F1", Cmd::Help},
    };
    for (const auto& e : expected) {
        ASSERT_EQ(live.count(e.key), 1u) << e.key;
        EXPECT_EQ(live.find(e.key)->second, e.command) << e.key;
    }
    EXPECT_EQ(live.count("CTRL+ALT+X"), 0u);  // Clear Log has no key
}

TEST(MainMenu, ListKeysAreLeftToTheLists) {
    const auto live = LiveKeys();
    // The list keys must appear neither on menu labels nor among the frame-only keys, so the
    // focused list receives them. The set below fixes exactly which four commands they run.
    for (const auto& key : ListKeys()) EXPECT_EQ(live.count(NormalisedKey(key.key)), 0u) << key.key;
    std::set<int> listCommands;
    for (const auto& key : ListKeys()) listCommands.insert(key.command);
    EXPECT_EQ(listCommands, (std::set<int>{Cmd::CollapseSelected, Cmd::ExpandSelected, Cmd::Grab, Cmd::RemoveGroup}));
}

TEST(MainMenu, NormalisedKeys) {
    struct Case {
        std::string key, normal;
    };
    // NormalisedKey upper-cases, puts CTRL before SHIFT or ALT whatever the input order, maps Del
    // to DELETE and Return to ENTER, and reads a lone or trailing plus as the key itself rather
    // than a separator, as Ctrl++ shows.
    const Case cases[] = {
        {"Ctrl+Shift+E", "CTRL+SHIFT+E"}, {"shift+ctrl+e", "CTRL+SHIFT+E"}, {"Ctrl+Alt+X", "CTRL+ALT+X"},
        {"Del", "DELETE"},                {"Ctrl+Return", "CTRL+ENTER"},    {"+", "+"},
        {"Ctrl++", "CTRL++"},             {"-", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalisedKey(c.key), c.normal) << c.key;
}

TEST(MainMenu, ToolbarButtonsInOrder) {
    std::vector<std::string> texts;
    // Buttons whose command is zero are left out, so only the order of the commanded buttons is
    // checked.
    for (const auto& button : ToolbarButtons())
        if (button.command) texts.push_back(button.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Scan", "Grab", "Pause", "Stop", "Auto", "Find", "Read", "Post",
                                               "Browse", "Options", "About"}));
}

// Menu ids must lie from 1 to 0x7ffe, as must the frame keys' commands. The ids seen here also
// show that each commanded button runs a command some menu offers.
TEST(MainMenu, CommandIdsSuitTheToolkit) {
    std::set<int> seen;
    for (const auto& menu : MainMenus())
        for (const auto& entry : menu.entries)
            if (entry.command) {
                EXPECT_GT(entry.command, 0);
                EXPECT_LT(entry.command, 0x7fff);
                seen.insert(entry.command);
            }
    for (const auto& key : FrameKeys()) EXPECT_LT(key.command, 0x7fff);
    for (const auto& button : ToolbarButtons()) {
        if (button.command) {
            EXPECT_TRUE(seen.count(button.command)) << button.text;  // every button is also a menu item
        }
    }
}

TEST(MainMenu, CommandPromptsAndTips) {
    struct Case {
        int command;
        // An empty tip is checked only where a button runs the command, since the inner loop
        // compares tips just for matching buttons.
        std::string prompt, tip;  // tip: the tool-bar button's, where the command has one
    };
    const Case cases[] = {
        {Cmd::Scan, "Scan the selected newsgroup for attachments.", "Scan"},
        {Cmd::AutograbAll, "Scan all newsgroups and grab all articles.", "Autograb All"},
        {Cmd::Grab, "Grab the selected item(s).", "Grab!"},
        {Cmd::Pause, "Pause tasks.", "Pause"},
        {Cmd::Stop, "Stop all tasks.", "Stop"},
        {Cmd::GrabAndOpen, "Grab and open the selected items.", ""},
        {Cmd::EnqueueOnly, "Place in the queue.", ""},
        {Cmd::RemoveFromQueue, "Remove the selected items from the pending tasks.", ""},
        {Cmd::MoveToTopInQueue, "Move the selected item to the top of the pending tasks.", ""},
        {Cmd::ClearQueue, "Clear the entire queue", ""},
        {Cmd::ClearLog, "", ""},  // no prompt: the pane shows nothing while it is highlighted
        {Cmd::Find, "", "Find"},  // no string: the button's tip is its text
        {Cmd::About, "", "About"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandPrompt(c.command), c.prompt) << c.command;
        for (const auto& button : ToolbarButtons())
            if (button.command == c.command) {
                EXPECT_EQ(ToolTip(button), c.tip) << button.text;
            }
    }
    // Zero, the command a button or entry without one holds, gives no prompt.
    EXPECT_EQ(CommandPrompt(0), "");
}

TEST(MainMenu, EveryToolbarButtonHasATipAndEveryStringAMenuItem) {
    for (const auto& button : ToolbarButtons())
        if (button.command) {
            EXPECT_FALSE(ToolTip(button).empty()) << button.text;
        }
    std::set<int> onMenus;
    for (const auto& menu : MainMenus())
        for (const auto& entry : menu.entries) onMenus.insert(entry.command);
    // Each command string must belong to a menu item and give a non-empty prompt, and its text may
    // hold at most one newline, so at most two lines.
    for (const auto& string : CommandStrings()) {
        EXPECT_TRUE(onMenus.count(string.command)) << string.text;
        EXPECT_FALSE(CommandPrompt(string.command).empty()) << string.command;
        EXPECT_LE(std::count(string.text.begin(), string.text.end(), '\n'), 1) << string.text;
    }
}
