#pragma once
// Find/Filter on the main window's side, without a display: the last search's settings, which
// the next Find/Filter dialog starts from and which live while the program runs (they are not
// saved), and the search itself on the group the article list shows. The search (RunFind) runs
// on a thread of its own (FindContext::search), so that the window keeps answering however long
// the list is, and other work (an NZB import, a scan's start, a queue command) never waits for
// it; Stop ends it at the next row. The rows that Remove and Keep delete go as background work
// (Group::DeleteByIds, in one transaction), in order with the other changes of the group. One
// search at a time.
//
// UI thread; `done` gets the result on the search's thread, or on the background worker after
// the deletion.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/FindRequest.h"
#include "dialogs/RunFind.h"
#include "window/FindContext.h"

class Group;

class FindCommand {
public:
    explicit FindCommand(FindContext context);

    std::string m_findText;  // the text as typed
    int m_findAction = 0;    // the action list's index (FindAction)
    int m_findRegex = 0;     // 1: "Regular &expression" was ticked

    // Remembers the request's settings and searches the rows `group` lists, from the list's start
    // row (`startSelected`: that row is selected). `done` gets the result, after the rows to
    // delete (Remove, Keep) have gone; a stopped search, or one whose rows could no longer be
    // deleted because the program is closing, comes back stopped. False when nothing started:
    // no group, a search not yet applied, or the program closing.
    bool Search(std::shared_ptr<Group> group, const FindRequest& request, int64_t startRow, bool startSelected,
                std::function<void(const FindResult& result)> done);
    // Stops the running search at its next row; its result comes back stopped.
    void Stop();
    // A search runs, or its result waits to be applied: the next one waits.
    bool Searching() const { return searching; }
    // The window has applied the result.
    void Applied() { searching = false; }

private:
    FindContext context;
    bool searching = false;
};
