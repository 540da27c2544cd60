#pragma once
// The main window's message commands, bound onto the frame's command ids: Post Message, Read
// Message (also a double click on a one-part row) and Properties (which follows the article
// list's selection while it is visible). It owns the Read Message and Properties windows, which
// live as long as the frame, and runs the modal Post Message window. What the commands decide
// lives in MessageCommands; this class keeps the windows and the boxes.
//
// Posting and reading use connections of their own; the window's close cancels them with the
// slots' sockets (CancelNetwork) and waits for them with the slots' threads (JoinNetwork).
//
// UI thread only.
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "window/MessageCommands.h"

class CArticleProperties;
class CMorlavintexView;
class CPostMessage;
class CViewCommands;
class CViewMessage;

class CMessageCommands {
public:
    CMessageCommands(wxFrame& frame, MessageContext context, CViewCommands& views, CMorlavintexView& articles);
    ~CMessageCommands();
    CMessageCommands(const CMessageCommands&) = delete;
    CMessageCommands& operator=(const CMessageCommands&) = delete;

    // Whether a command is one of these (they are always enabled).
    static bool Handles(int command);

    // The close: cancels posting and reading (their sockets are shut down), then waits for
    // their threads at most until `deadline`. JoinNetwork is true when none is left.
    void CancelNetwork();
    bool JoinNetwork(std::chrono::steady_clock::time_point deadline);
    // True while the modal Post Message window is open: it is asked to end, and `then` runs
    // once it has gone (a box it shows is answered first). The frame's close comes again that
    // way, so that the frame never goes under the window's modal loop.
    bool EndPostWindow(std::function<void()> then);

    // The message windows and the last box, as "key: value" lines for the program's UI report.
    std::string Report() const;

private:
    void OnPostMessage(wxCommandEvent&);
    void OnReadMessage(wxCommandEvent&);
    void OnProperties(wxCommandEvent&);
    void OnListSelection(wxListEvent& event);

    void ReadRow(long row);
    void ReadPart(const Attachment& part);
    void FillProperties(long row);
    void OnPostReply(const std::string& shownText);
    // Runs the modal Post Message window with `model`, unless a header of it is refused.
    void RunPostWindow(const PostMessageModel& model);
    CViewMessage& ViewMessage();
    void ShowBox(const std::string& text, long icon, wxWindow* parent);

    wxFrame& frame;
    MessageCommands commands;
    CViewCommands& views;
    CMorlavintexView& articles;
    CArticleProperties* properties = nullptr;  // made hidden with the frame
    CViewMessage* viewMessage = nullptr;       // made on the first Read Message
    CPostMessage* postWindow = nullptr;        // while the modal Post Message window is open
    std::function<void()> afterPostWindow;     // what EndPostWindow asked for once it has gone
    // Calls that come back later (CallAfter, background work) run only while this lives.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    long selectedRow = -1;          // the list's newest selected row, for Properties
    bool refillWaiting = false;     // a Properties refill for it is on its way

    struct Box {
        std::string text;
        long icon = 0;
    };
    Box lastBox;        // the last box the commands showed
    int boxes = 0;      // how many they showed
    bool boxOpen = false;
};
