#pragma once
// The pages of the Options sheet, and why a page cannot be left or the sheet not closed with OK.
#include <string>

// The pages in their order on the sheet (also the tab order and the start-page index).
enum OptionsPage : int {
    kNewsServersPage = 0,
    kGroupsPage = 1,
    kUserInfoPage = 2,
    kFiltersPage = 3,
    kAdvancedPage = 4,
    kOptionsPageCount = 5,
};

// A refusal: the window shows the message (unless it is empty), brings the page forward and,
// when `item` names one, gives that item the focus. The sheet stays open and nothing is copied
// back.
struct PageRefusal {
    int page = -1;
    std::string message;  // empty: the user has been told already (the expression engine's report)
    int item = -1;        // the Advanced page's item to focus (an index into AdvancedSettingsModel::Items())
};
