#pragma once
// Find/Filter on the main window's side, without a display: the last search's settings, which
// the next Find/Filter dialog starts from and which live while the program runs (they are not
// saved), and the search itself (RunFind, then Group::DeleteByIds for Remove and Keep) run as
// background work on the group the article list shows, so that the window keeps answering
// however long the list is. One search at a time.
//
// UI thread; the search runs on AppCore's background worker and hands its result to `done` there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/FindRequest.h"
#include "dialogs/RunFind.h"

class AppCore;
class Group;

class FindCommand {
public:
    explicit FindCommand(AppCore& core);

    std::string m_findText;  // the text as typed
    int m_findAction = 0;    // the action list's index (FindAction)
    int m_findRegex = 0;     // 1: "Regular &expression" was ticked

    // Remembers the request's settings and searches the rows `group` lists, from the list's start
    // row (`startSelected`: that row is selected). `done` gets the result on the worker thread,
    // after the rows to delete (Remove, Keep) have gone in one transaction. False when nothing
    // started: no group, a search not yet applied, or the program closing.
    bool Search(std::shared_ptr<Group> group, const FindRequest& request, int64_t startRow, bool startSelected,
                std::function<void(const FindResult& result)> done);
    // A search runs, or its result waits to be applied: the next one waits.
    bool Searching() const { return searching; }
    // The window has applied the result.
    void Applied() { searching = false; }

private:
    AppCore& core;
    bool searching = false;
};
