#pragma once
// What the frame's message commands decide, without a window: Read Message of a list row or of
// one part of an attachment (the request, the servers and where to start, the row marked
// read), the values Post Message and Post Reply open with, an attachment's parts for the
// Properties window, and the connections of their own that posting and reading use.
//
// UI thread, except where said.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/ArticleFetch.h"
#include "dialogs/PostJob.h"
#include "dialogs/PostMessageModel.h"
#include "store/Attachment.h"
#include "window/MessageContext.h"

class ArticleFetchJob;
class Group;

class MessageCommands {
public:
    explicit MessageCommands(MessageContext context);

    // A row of two parts or more cannot be read as one article.
    static bool IsMultipart(const Attachment& row) { return row.parts >= 2; }

    // Read Message of a one-part row of the shown list: starts fetching its Id (its newsgroup
    // selected first when SetGroup is on) from the active servers, each tried once from slot 1's
    // server index on, then marks the row read (MarkRead) whatever the fetch will find. Returns
    // the fetch's number.
    uint64_t ReadRow(ArticleFetchJob& job, const std::shared_ptr<Group>& shown, Attachment row);
    // Read Message of one part (the Properties window): `part` carries the part's message id as
    // its Id and the attachment's newsgroup. No row changes.
    uint64_t ReadPart(ArticleFetchJob& job, const Attachment& part);

    // Marks a row read, state 5, as background work on its group. Only a newsgroup's row that
    // is no multigroup parent changes: in the queue state 5 means "finished, on its way to the
    // log" (the row would never be downloaded, and the next start would log it as done), in the
    // log it would turn a failure into a success, and a parent without state 7 loses its files.
    // True when the change was posted.
    bool MarkRead(const std::shared_ptr<Group>& group, Attachment row);

    // Post Message to the group: From is the user-information name.
    PostMessageModel NewPost(const std::string& groupName) const;
    // Post Reply to the text the Read Message window shows, posted to the group.
    PostMessageModel Reply(std::string_view shownText, const std::string& groupName) const;

    // Properties: reads the row's parts as background work on its group and hands the row, its
    // parts loaded (none when they cannot be read), to `loaded` on the background worker.
    void LoadParts(const std::shared_ptr<Group>& group, Attachment row, std::function<void(Attachment)> loaded);

    // The connections of their own (MessageConnections). Posting tries each active server once,
    // from slot 1's server index on, and tells the user when there is none; reading connects to
    // the server the fetch names. Neither writes slot 1's index back. Called on the job's thread.
    PostJob::Connect PostConnect();
    static ArticleConnect ReadConnect();

private:
    // Slot 1's server index, clamped into a list of `count` servers: where posting and reading
    // start, as the slots' rotation left it.
    size_t FirstServer(size_t count) const;

    MessageContext context;
};
