#pragma once
// One press of "&Find Next" in the Find/Filter dialog, as values: what to look for, how, and
// what to do with the rows that match. The dialog fills it in and hands it to the main window by
// value; RunFind carries it out. A plain value: any thread may copy it.
#include <array>
#include <string>

// The dialog's action list, in its order; the numbers are the list's indexes, which the main
// window keeps for the next dialog.
enum class FindAction : int {
    FindNext = 0,   // select the next matching row and stop there
    SelectAll = 1,  // select every matching row
    RemoveAll = 2,  // delete every matching row from the group
    KeepAll = 3,    // delete every row that does not match
};

inline constexpr std::array<const char*, 4> kFindActionTexts = {
    "Find next matching item.",
    "Select all matching items.",
    "Remove all matching items.",
    "Keep all matching items.",
};

// The action at a list index; an index outside the list means FindNext.
FindAction FindActionAt(int index);

struct FindRequest {
    std::string text;          // as typed
    bool wholeWord = false;    // "Match &whole word only": ignored with a regular expression
    bool matchCase = false;    // "Match &case"
    bool regex = false;        // "Regular &expression"
    bool down = true;          // "Direction": true for "&Down", false for "&Up"
    FindAction action = FindAction::FindNext;

    // "Match &whole word only" can be ticked only while "Regular &expression" is not.
    static bool WholeWordEnabled(bool regexTicked) { return !regexTicked; }
};
