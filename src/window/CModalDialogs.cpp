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
    for (wxDialog* dialog : open)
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

// Called while the dialog's ShowModal is still on the stack: the waiting actions run once it has
// returned, unless another dialog has opened meanwhile.
void CModalDialogs::Exit(wxDialog* dialog) {
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
    if (open.empty() && !waiting.empty()) owner.CallAfter([this] { RunWaiting(); });
}

void CModalDialogs::RunWaiting() {
    if (!open.empty()) return;
    std::vector<std::function<void()>> actions;
    actions.swap(waiting);
    for (const auto& action : actions) action();
}
