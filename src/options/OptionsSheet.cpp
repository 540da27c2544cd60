/*
 * Runs the sheet's OK logic. Load copies the settings into the page fields, and CheckClose asks
 * each page model and, with work running, compares the sheet against a freshly loaded one. Apply
 * writes the page fields back, fixes the slot indexes and switches, then saves.
 */
#include "options/OptionsSheet.h"

#include <algorithm>

#include "slots/SlotThreads.h"
#include "store/Log.h"
#include "store/OptionValues.h"

const char* OptionsSheet::PageTitle(int page) {
    static constexpr const char* kTitles[kOptionsPageCount] = {"News Servers", "Groups", UserInfoPageModel::kTitle,
                                                               FilterPageModel::kTitle, "Advanced"};
    // An index outside 0 to 4 gives an empty title instead of reading past the table.
    return page >= 0 && page < kOptionsPageCount ? kTitles[page] : "";
}

std::optional<std::string> OptionsSheet::OpenRefusal(const SlotThreads& threads) {
    if (threads.AnyBusy()) return std::string(kStopTasksMessage);
    return std::nullopt;
}

void OptionsSheet::Load(const OptionValues& values) {
    servers = *values.Servers();
    // The disabled servers follow the active ones in one list; Apply splits them again by each
    // server's disabled flag.
    servers.insert(servers.end(), values.m_disabledServers.begin(), values.m_disabledServers.end());
    baseDir = values.m_BaseDir;
    userInfo.Load(values);
    filter.Load(values);
    advanced.Load(values);
}

std::optional<PageRefusal> OptionsSheet::CheckClose(const OptionValues& current, bool workRunning) const {
    if (auto refusal = userInfo.Check()) return refusal;
    if (auto refusal = filter.Check()) return refusal;
    if (auto refusal = advanced.Check()) return refusal;
    if (workRunning) {
        // Item -1 means no Advanced item takes the focus.
        if (const auto page = FirstChangedPage(current)) return PageRefusal{*page, kStopTasksMessage, -1};
    }
    return std::nullopt;
}

std::optional<int> OptionsSheet::FirstChangedPage(const OptionValues& current) const {
    // A sheet loaded from the current settings is what the user would have seen untouched, so any
    // field that differs is an edit; the server lists are not compared.
    OptionsSheet shown;
    shown.Load(current);
    if (baseDir != shown.baseDir) return kGroupsPage;
    if (!(userInfo == shown.userInfo)) return kUserInfoPage;
    if (!(filter == shown.filter)) return kFiltersPage;
    if (!(advanced == shown.advanced)) return kAdvancedPage;
    return std::nullopt;
}

OptionsApplied OptionsSheet::Apply(OptionValues& values, SlotServerIndexes& slotServer, bool workRunning,
                                   const std::function<void()>& mergeGroups, const std::function<int()>& save) const {
    Log("Modal end\n");
    if (mergeGroups) mergeGroups();

    ServerList active;
    std::vector<Newsserver> disabled;
    for (const Newsserver& server : servers) (server.disabled ? disabled : active).push_back(server);
    // Example: with three active servers, a slot still pointing at index 3 or 4 is reset to 0, the
    // first active server.
    const auto activeCount = static_cast<int>(active.size());
    values.SetServers(std::move(active));
    values.m_disabledServers = std::move(disabled);
    // A worker that moves its slot on meanwhile is harmless: every reader clamps the index.
    for (auto& index : slotServer)
        if (index.load() >= activeCount) index.store(0);
    Log("Going to show groups\n");

    userInfo.Store(values);
    filter.Store(values);
    advanced.Store(values);
    if (values.m_BaseDir != baseDir) values.m_BaseDir = baseDir;

    // Example: a stored 0 becomes 1 and 25 becomes 20, so the loop below always switches at least
    // slot 0 on.
    values.m_UseThreads = std::clamp(values.m_UseThreads, 1, kSlotCount);
    if (!workRunning)
        for (int slot = 0; slot < kSlotCount; ++slot) values.m_slotEnabled[slot].store(slot < values.m_UseThreads ? 1 : 0);

    OptionsApplied applied;
    applied.slotRows = values.m_UseThreads;
    applied.slotsSwitched = !workRunning;
    applied.showGridLines = values.m_ShowGridLines;
    // saved is true only when a save function was given and it returned 1; any other result leaves
    // it false.
    applied.saved = save && save() == 1;
    Log("All options set.\n");
    return applied;
}
