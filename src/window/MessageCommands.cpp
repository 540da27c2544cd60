/*
 * Implements the frame's message commands against a MessageContext. Reading a row starts a fetch
 * through ArticleFetchJob and then posts a state change to the row's group as background work.
 * Loading parts is background work on the group as well. Posting and reading start at the server
 * index that slot 1 currently holds; post and reply models take the user-information name from the
 * settings.
 */
#include "window/MessageCommands.h"

#include "app/BackgroundWork.h"
#include "dialogs/ArticleFetchJob.h"
#include "dialogs/MessageConnections.h"
#include "dialogs/ReplyBuilder.h"
#include "slots/RunState.h"
#include "slots/SlotHandle.h"
#include "store/Group.h"
#include "store/OptionValues.h"
#include "uiport/UiPort.h"

namespace {
constexpr int kBorrowedSlot = 1;  // posting and reading start where slot 1's rotation is
}  // namespace

MessageCommands::MessageCommands(MessageContext messageContext) : context(messageContext) {}

size_t MessageCommands::FirstServer(size_t count) const {
    // The atomic is only loaded here, never stored, so slot 1's rotation is left as it was.
    return static_cast<size_t>(ClampServerIndex(context.slotServer[kBorrowedSlot].load(), count));
}

uint64_t MessageCommands::ReadRow(ArticleFetchJob& job, const std::shared_ptr<Group>& shown, Attachment row) {
    // The fetch is started before the row is marked read, and the mark does not depend on the
    // fetch's outcome.
    const uint64_t fetch = ReadPart(job, row);
    MarkRead(shown, std::move(row));
    return fetch;
}

uint64_t MessageCommands::ReadPart(ArticleFetchJob& job, const Attachment& part) {
    const ServerListSnapshot servers = context.settings.Servers();
    // The server snapshot is taken once, so the list passed and the count used to clamp the start
    // index come from the same list.
    return job.Start({part.Id, part.newsgroup, context.settings.m_SetGroup != 0}, servers, FirstServer(servers->size()));
}

bool MessageCommands::MarkRead(const std::shared_ptr<Group>& group, Attachment row) {
    // Nothing is posted for a null group, a reserved group or a multigroup parent, and the caller
    // gets false.
    if (!group || group->reserved || row.state == STATE_MULTIGROUP) return false;
    // row is a by-value copy, so the caller's attachment keeps its state. The lambda captures the
    // changed copy and a shared_ptr that keeps the group alive until SetState runs.
    row.state = STATE_DOWNLOADED;
    return context.background.Post(group, [group, row] { group->SetState(&row); });
}

PostMessageModel MessageCommands::NewPost(const std::string& groupName) const {
    PostMessageModel model;
    model.m_newsgroups = groupName;
    model.m_from = context.settings.m_UserInfoName;
    return model;
}

PostMessageModel MessageCommands::Reply(std::string_view shownText, const std::string& groupName) const {
    return BuildReply(shownText, groupName, context.settings.m_UserInfoName);
}

void MessageCommands::LoadParts(const std::shared_ptr<Group>& group, Attachment row,
                                std::function<void(Attachment)> loaded) {
    if (!group) return;
    // The row is moved into a mutable lambda so that group->LoadParts can fill it in place.
    // `loaded` then receives it on the background worker, not the UI thread.
    context.background.Post(group, [group, row = std::move(row), loaded = std::move(loaded)]() mutable {
        group->LoadParts(&row);
        loaded(std::move(row));
    });
}

PostJob::Connect MessageCommands::PostConnect() {
    // The lambda captures this, so this MessageCommands must outlive every post job that holds the
    // connect function.
    return [this](StatusText& status, CancelToken& cancel) {
        const ServerListSnapshot servers = context.settings.Servers();
        // With no servers, the error box is shown, but the connect attempt is still made on the
        // empty list.
        if (servers->empty()) context.ui.showMessage(MessageKind::Error, SlotHandle::kNoServersSelected);
        return ConnectToAnyServer(*servers, FirstServer(servers->size()), status, cancel);
    };
}

ArticleConnect MessageCommands::ReadConnect() {
    // The server index argument is ignored; only the server that the fetch names is used.
    return [](const Newsserver& server, size_t, StatusText& status, CancelToken& cancel) {
        return ConnectForMessage(server, status, cancel);
    };
}
