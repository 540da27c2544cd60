#include "window/CMessageCommands.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <utility>

#include "dialogs/CArticleProperties.h"
#include "dialogs/CPostMessage.h"
#include "dialogs/CViewMessage.h"
#include "dialogs/MessageDialogTexts.h"
#include "store/Group.h"
#include "store/Log.h"
#include "widgets/CWxText.h"
#include "window/CMorlavintexView.h"
#include "window/CViewCommands.h"
#include "window/MainMenu.h"

namespace {
const int kMessageCommands[] = {Cmd::PostMessage, Cmd::ReadMessage, Cmd::Properties};
}  // namespace

CMessageCommands::CMessageCommands(wxFrame& owner, MessageContext context, CViewCommands& viewCommands,
                                   CMorlavintexView& articleView)
    : frame(owner), commands(context), views(viewCommands), articles(articleView) {
    frame.Bind(wxEVT_MENU, &CMessageCommands::OnPostMessage, this, Cmd::PostMessage);
    frame.Bind(wxEVT_MENU, &CMessageCommands::OnReadMessage, this, Cmd::ReadMessage);
    frame.Bind(wxEVT_MENU, &CMessageCommands::OnProperties, this, Cmd::Properties);
    articles.Bind(wxEVT_LIST_ITEM_SELECTED, &CMessageCommands::OnListSelection, this);
    articles.readMessage = [this](long row) {
        Log("Item %ld was selected!\n", row);
        ReadRow(row);
    };
    properties = new CArticleProperties(&frame);
    properties->readPart = [this](const Attachment& part) { ReadPart(part); };
}

// The frame's windows outlive this object by a moment: nothing of it may be called from them.
CMessageCommands::~CMessageCommands() {
    alive.reset();
    articles.Unbind(wxEVT_LIST_ITEM_SELECTED, &CMessageCommands::OnListSelection, this);
    articles.readMessage = nullptr;
    properties->readPart = nullptr;
    if (viewMessage) viewMessage->onPostReply = nullptr;
}

bool CMessageCommands::Handles(int command) {
    return std::find(std::begin(kMessageCommands), std::end(kMessageCommands), command) != std::end(kMessageCommands);
}

void CMessageCommands::CancelNetwork() {
    if (viewMessage) viewMessage->Job().Cancel();
    if (postWindow) postWindow->Job().Cancel();
}

bool CMessageCommands::JoinNetwork(std::chrono::steady_clock::time_point deadline) {
    bool ended = true;
    if (viewMessage) ended = viewMessage->Job().JoinBy(deadline) && ended;
    if (postWindow) ended = postWindow->Job().JoinBy(deadline) && ended;
    return ended;
}

bool CMessageCommands::EndPostWindow(std::function<void()> then) {
    if (!postWindow) return false;
    afterPostWindow = std::move(then);
    if (postWindow->IsModal()) postWindow->EndModal(wxID_CANCEL);
    return true;
}

void CMessageCommands::ShowBox(const std::string& text, long icon, wxWindow* parent) {
    lastBox = {text, icon};
    ++boxes;
    boxOpen = true;
    wxMessageBox(ToWx(text), "Morlavintex", wxOK | icon, parent);
    boxOpen = false;
}

void CMessageCommands::OnPostMessage(wxCommandEvent&) {
    const auto group = views.GetCurrentGroup();
    if (!group) return ShowBox(kSelectNewsgroupFirst, wxICON_ERROR, &frame);
    RunPostWindow(commands.NewPost(group->Name()));
}

void CMessageCommands::OnPostReply(const std::string& shownText) {
    const auto group = views.GetCurrentGroup();
    if (!group) return ShowBox(kSelectNewsgroupFirst, wxICON_ERROR, viewMessage);
    RunPostWindow(commands.Reply(shownText, group->Name()));
}

// The window has no parent: the frame's close must not destroy it under its modal loop (the
// close waits for it instead, EndPostWindow).
void CMessageCommands::RunPostWindow(const PostMessageModel& model) {
    if (const std::string refused = model.RefusedHeader(); !refused.empty())
        return ShowBox(refused, wxICON_ERROR, &frame);
    CPostMessage window(nullptr, model, commands.PostConnect(),
                        [this](const std::string& text, long icon, wxWindow* parent) { ShowBox(text, icon, parent); });
    postWindow = &window;
    window.ShowModal();
    postWindow = nullptr;
    if (afterPostWindow) frame.CallAfter(std::exchange(afterPostWindow, nullptr));
}

CViewMessage& CMessageCommands::ViewMessage() {
    if (!viewMessage) {
        viewMessage = new CViewMessage(&frame, MessageCommands::ReadConnect());
        viewMessage->onPostReply = [this](const std::string& text) { OnPostReply(text); };
    }
    return *viewMessage;
}

void CMessageCommands::OnReadMessage(wxCommandEvent&) {
    const long row = articles.GetSelectedItem();
    if (row < 0) return;
    Log("Item %ld was selected!\n", row);
    ReadRow(row);
}

// A one-part row is fetched and marked read at once, whatever the fetch will find; a multi-part
// row cannot be read and stays as it is.
void CMessageCommands::ReadRow(long row) {
    Attachment a;
    if (!articles.ReadRow(row, a)) return;
    if (MessageCommands::IsMultipart(a)) return ShowBox(kMultipartUnreadable, wxICON_ERROR, &frame);
    CViewMessage& view = ViewMessage();
    view.Begin();
    commands.ReadRow(view.Job(), articles.ShownGroup(), std::move(a));
}

void CMessageCommands::ReadPart(const Attachment& part) {
    CViewMessage& view = ViewMessage();
    view.Begin();
    commands.ReadPart(view.Job(), part);
}

// The window shows first; with no row selected it keeps what it held.
void CMessageCommands::OnProperties(wxCommandEvent&) {
    Log("Create properties!\n");
    properties->Show();
    properties->Raise();
    const long row = articles.GetSelectedItem();
    if (row >= 0) FillProperties(row);
}

// The parts are read as background work; the window shows them when they come.
void CMessageCommands::FillProperties(long row) {
    Attachment a;
    if (!articles.ReadRow(row, a)) return;
    commands.LoadParts(articles.ShownGroup(), std::move(a), [this, alive = std::weak_ptr<bool>(alive)](Attachment loaded) {
        wxTheApp->CallAfter([this, alive, loaded = std::move(loaded)]() mutable {
            if (alive.lock()) properties->SetAttachment(std::move(loaded));
        });
    });
}

// While the Properties window is visible it shows the newest selected row. A run of selection
// events (a range selected at once) refills it once.
void CMessageCommands::OnListSelection(wxListEvent& event) {
    event.Skip();
    if (!properties->IsShown() || event.GetIndex() < 0) return;
    selectedRow = event.GetIndex();
    if (refillWaiting) return;
    refillWaiting = true;
    frame.CallAfter([this, alive = std::weak_ptr<bool>(alive)] {
        if (!alive.lock()) return;
        refillWaiting = false;
        if (properties->IsShown()) FillProperties(selectedRow);
    });
}
