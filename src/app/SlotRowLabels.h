#pragma once
// The texts that the slot bar's rows show, kept so that a row's label is set only when its text
// has changed: every label change makes the desktop toolkit lay the bar out again, and the
// window refreshes the rows from its idle update.
//
// UI thread only.
#include <array>
#include <string>

class SlotRowLabels {
public:
    static constexpr int kRows = 20;

    SlotRowLabels();  // every row shows "Ready..."

    // Records `text` for the row; true when the row must be given the new text.
    bool Change(int row, const std::string& text);
    const std::string& Shown(int row) const;

    // How many rows the bar shows for the UseThreads setting (0 to 20).
    static int VisibleRows(int useThreads);

private:
    std::array<std::string, kRows> shown;
};
