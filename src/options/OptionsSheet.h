#pragma once
// The Options sheet without a display: the values of its pages while the user edits them, the
// checks that keep it open, and the steps of OK that bring the settings in line. The window
// (the sheet and its page classes) fills the pages with Load, hands every edit to the page
// models, asks CheckClose when OK is pressed and, when that passes, runs Apply and then does
// what Apply reports (the slot bar, the lists). Cancel drops the sheet: nothing is written.
//
// Threads: the UI thread. While slot threads run (the sheet opened by Edit Groups), Apply swaps
// the server list as a snapshot and lets the Groups page merge its groups; the values that the
// workers read are then left as they are (CheckClose refuses a change of them).
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "options/AdvancedSettingsModel.h"
#include "options/FilterPageModel.h"
#include "options/PageRefusal.h"
#include "options/UserInfoPageModel.h"
#include "store/Newsserver.h"
#include "store/SlotSwitches.h"

class SlotThreads;
struct OptionValues;

// The slot table's server indexes (RunState::m_slotServer).
using SlotServerIndexes = std::array<std::atomic<int>, kSlotCount>;

// What the window must do after Apply.
struct OptionsApplied {
    int slotRows = 1;           // UseThreads: the slot bar's height in rows
    bool slotsSwitched = false; // slots 0 to slotRows - 1 were switched on and the rest off: tick the boxes to match
    int showGridLines = 0;      // grid lines in both lists
    bool saved = false;         // the settings file was written (when not, the user has been told)
};

class OptionsSheet {
public:
    static constexpr const char* kCaption = "Options...";
    static constexpr const char* kStopTasksMessage = "Please stop all running tasks before changing options";
    // "News Servers", "Groups", "User Information", "Filters", "Advanced" by page index.
    static const char* PageTitle(int page);

    // Options (not Edit Groups) may not open while a slot runs a thread: the message to show
    // with the stop icon, or none.
    static std::optional<std::string> OpenRefusal(const SlotThreads& threads);

    // Fills every page from the settings: the servers in use followed by the disabled ones, the
    // base download directory, the name, the filter and the advanced values.
    void Load(const OptionValues& values);

    // The checks of OK for the pages held here, in page order: the name, the filter (its
    // expression), the advanced ranges. The window runs the News Servers and Groups pages' own
    // checks first. With `workRunning`, a change of anything but the servers and the groups is
    // refused with kStopTasksMessage on the first page that holds one. None: OK may close.
    std::optional<PageRefusal> CheckClose(const OptionValues& current, bool workRunning) const;

    // The steps of OK, after CheckClose passed (with the same `workRunning`):
    //  1. `mergeGroups` (the Groups page's merge of the subscribed groups; may be empty);
    //  2. the servers split into the active list (a new snapshot) and the disabled one, each in
    //     page order; every slot server index past the new active list becomes 0;
    //  3. the name, filter, advanced values and base directory copied (only those that differ);
    //  4. UseThreads kept within 1 to 20, and, unless work runs, slots 0 to UseThreads - 1
    //     switched on and the others off;
    //  5. `save` (AppCore::SaveOptions after the window has filled in its [Window] values), so
    //     the file holds the new slot switches.
    // The window then: empties the article list when it shows a newsgroup (the queue and the log
    // stay, re-sorted), sets the groups view's count, sets the grid lines, ticks the slot boxes,
    // sizes the slot bar and refreshes the article list.
    OptionsApplied Apply(OptionValues& values, SlotServerIndexes& slotServer, bool workRunning,
                         const std::function<void()>& mergeGroups, const std::function<int()>& save) const;

    std::vector<Newsserver> servers;  // the News Servers page's list, in its order
    std::string baseDir;              // the Groups page's base download directory
    UserInfoPageModel userInfo;
    FilterPageModel filter;
    AdvancedSettingsModel advanced;

private:
    // The first page whose values differ from the settings', other than servers and groups.
    std::optional<int> FirstChangedPage(const OptionValues& current) const;
};
