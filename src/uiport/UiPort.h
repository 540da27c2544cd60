#pragma once
// Everything the display-free logic asks of the window. Any thread may call these; the window's
// implementation (window/CWxUiPort) carries each call to the UI thread, and tests use a
// recording fake. Calls carry values, never pointers into core state.
//
// It sits here, beside MessageSink, at the bottom of the folders, so that the scan, download
// and NZB code below the hub can report through it without reaching up.
#include <future>
#include <string>

#include "store/MessageSink.h"

enum class Answer { No, Yes };

class UiPort {
public:
    virtual ~UiPort() = default;

    // A message box (error, warning or note).
    virtual void showMessage(MessageKind kind, const std::string& text) = 0;
    // A yes/no question. The future is answered by the user, or with No when the window closes.
    // Never wait on it while holding a lock that the UI thread takes. Asked on the UI thread, the
    // question is shown at once; asked elsewhere, it waits for the UI thread's event loop.
    virtual std::future<Answer> ask(const std::string& question) = 0;
    // True on the UI thread. It must never wait for another thread's question: only its own
    // event loop can show that one.
    virtual bool onUiThread() const = 0;
    // The article list should re-read its rows.
    virtual void refreshList() = 0;
    // Puts the text on the desktop's clipboard (Copy Subjects).
    virtual void copyToClipboard(const std::string& text) = 0;
    // The status bar's message pane.
    virtual void setStatusText(const std::string& text) = 0;
    // A slot's status text changed: the window re-reads the slot table (texts, counters) as a
    // snapshot. Coalescable: any number of calls before the window reads count as one.
    virtual void slotsChanged() = 0;
    // Show a folder tab of the article list: 0 List, 1 Queue, 2 Log.
    virtual void selectTab(int tab) = 0;
    // Show the subscribed newsgroup of that name on the List tab (selected in the groups list)
    // and, with `allRowsSelected`, every row it lists selected (what Autograb grabs).
    virtual void showGroup(const std::string& name, bool allRowsSelected) = 0;
    // Close the main window as the user would (the "shut down when finished" watcher uses this):
    // the close itself always runs on the UI thread.
    virtual void requestClose() = 0;
    // The tray icon's picture: busy while any slot thread runs, idle otherwise. Told by the
    // statistics tick when the state changes.
    virtual void trayStateChanged(bool busy) = 0;
};
