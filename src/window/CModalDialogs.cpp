#include "window/CModalDialogs.h"

#include <glib-object.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace {
// The answer GTK's dialog gets when the window manager closes it (GTK_RESPONSE_DELETE_EVENT).
constexpr int kGtkResponseDeleteEvent = -4;

// A message box is GTK's own dialog, run by GTK's loop rather than wx's, which EndModal does not
// reach: the answer its window's close would give ends that loop, and the box returns Cancel.
bool EndMessageBox(wxDialog* dialog) {
    if (!dynamic_cast<wxMessageDialog*>(dialog)) return false;
    if (WXWidget box = dialog->GetHandle()) g_signal_emit_by_name(box, "response", kGtkResponseDeleteEvent);
    return true;
}
}  // namespace

CModalDialogs::CModalDialogs(wxEvtHandler& handler) : owner(handler) { Register(); }

CModalDialogs::~CModalDialogs() { Unregister(); }

void CModalDialogs::Ending() {
    ending = true;
    EndInnermost();
}

// Only the running modal loop can be ended: wx drops the end of a dialog whose loop has another
// one running inside it (a folder picker over the Options sheet), and that dialog then no longer
// counts as modal, so nothing could end it later. The innermost dialog goes first; Exit ends the
// next one once the inner one's ShowModal has returned.
void CModalDialogs::EndInnermost() {
    if (open.empty()) return;
    wxDialog* dialog = open.back();
    if (!EndMessageBox(dialog) && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
}

void CModalDialogs::WhenNoneOpen(std::function<void()> action) {
    if (open.empty())
        action();
    else
        waiting.push_back(std::move(action));
}

int CModalDialogs::Enter(wxDialog* dialog) {
    if (ending) return wxID_CANCEL;
    open.push_back(dialog);
    return wxID_NONE;
}

// Called while the dialog's ShowModal is still on the stack: the next dialog to end, and the
// waiting actions, are dealt with on the next turn of the loop below it, once it has returned.
void CModalDialogs::Exit(wxDialog* dialog) {
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
    if (ending && !open.empty()) owner.CallAfter([this] { EndInnermost(); });
    if (open.empty() && !waiting.empty()) owner.CallAfter([this] { RunWaiting(); });
}

void CModalDialogs::RunWaiting() {
    if (!open.empty()) return;
    std::vector<std::function<void()>> actions;
    actions.swap(waiting);
    for (const auto& action : actions) action();
}
