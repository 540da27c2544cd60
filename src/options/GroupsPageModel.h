#pragma once
// The groups page without its widgets: the group list (the Groups store is its model) with a
// tick per subscribed group, the search, the sort by column, the download directory of the
// selected row, the base download directory, the Manual add, the group-list retrieval, and the
// OK that brings the subscribed groups in line.
//
// One panel serves three places: the Options sheet's groups page and the wizard's group-list
// page (Use::Full), and the wizard's group-selection page (Use::SelectionOnly: selecting a row
// shows no directory, and OK ends after the subscribed groups are merged).
//
// Everything here runs on the UI thread, except the sinks of a retrieval, which run on its
// worker (the window carries them over). Every change of a row is written to the store at once.
// The window shows RowCount() rows, draws each with RowView(), and forwards its events.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options/GroupListJob.h"
#include "store/Group.h"
#include "store/Groups.h"
#include "store/Newsserver.h"

class GroupsPageModel {
public:
    enum class Use { Full, SelectionOnly };

    // The list's columns: heading, alignment, width in pixels and the store column a header
    // click sorts by.
    struct Column {
        const char* heading;
        bool rightAligned;
        int width;
        const char* sortKey;
    };
    static constexpr std::array<Column, 5> kColumns = {{
        {"Group", false, 360, "name"},
        {"First", true, 110, "first"},
        {"Last", true, 110, "last"},
        {"Count", true, 110, "amount"},
        {"Download dir", false, 360, "downloaddir"},
    }};

    // What one row shows: the five column texts and the tick.
    struct RowView {
        std::array<std::string, 5> texts;
        bool ticked = false;
    };

    // Makes a directory exist, asking the user first when the settings say so
    // (AppCore::EnsureDirectory): true when it exists afterwards.
    using EnsureDirectory = std::function<bool(const std::string& directory)>;

    // `store` outlives nothing of the page: the page and a running retrieval share it.
    // `baseDir` and `noAutoSubdir` are the settings BaseDir and NoAutoSubdir as they stand.
    // `finishing` (when given, it outlives the page) takes a cancelled retrieval's worker, which
    // then ends on its own; without it the page's end waits for the worker.
    GroupsPageModel(std::shared_ptr<Groups> store, EnsureDirectory ensureDirectory, std::string baseDir,
                    bool noAutoSubdir, Use use = Use::Full, FinishingThreads* finishing = nullptr);
    // Cancels a running retrieval (Cancel).
    ~GroupsPageModel();

    // --- showing the page -------------------------------------------------------------------
    // Opens the store, clears every tick and ticks the subscribed groups (with their
    // directories and last-scan times), which go to the top of the list. False when the store
    // does not open: the list then stays empty.
    bool Init(const std::vector<std::shared_ptr<Group>>& subscribed);
    // The number of rows the list shows now (counted again when stale). Draw requests compare
    // it with the list's item count: a running retrieval adds rows.
    int64_t RowCount();
    // The texts and tick of a row; false when there is no such row.
    bool GetRow(int64_t row, RowView& out);
    // The list announced the rows it is about to draw.
    void Prefetch(int64_t first, int64_t last);
    // Search text changed: blanks around it are dropped; empty shows every row. Returns the new
    // row count.
    // With Use::SelectionOnly the box holds the wizard's Keywords: the rows whose names hold any
    // of its blank-separated words show.
    int64_t SetSearch(const std::string& text);
    // Header click: the other order of the column each time (ticked rows first with the column
    // descending, or unticked rows first with the column ascending). False for a column index
    // out of range.
    bool SortByColumn(int column);

    // --- the selected row and its directory -----------------------------------------------------
    // A row became the selected one. The Download Dir box then shows the returned directory
    // (none for Use::SelectionOnly or an unknown row: leave the box alone).
    std::optional<std::string> SelectRow(int64_t row);
    int64_t SelectedRow() const { return selectedRow; }
    // The Download Dir box's text changed: it becomes the selected row's directory, with one
    // trailing "/" (an empty text stays empty). True when the row changed (redraw it).
    bool SetDirectoryText(const std::string& text);

    // --- ticking ---------------------------------------------------------------------------------
    struct Toggle {
        enum class Result {
            Toggled,      // the row changed; the Download Dir box shows `directory`
            NeedsFolder,  // ticking wants a directory and no base directory is set: ask for a
                          // folder ("Select download directory"), then SubscribeInto
            Unchanged,    // nothing changed (no such row, or the directory could not be made)
        };
        Result result = Result::Unchanged;
        std::string directory;
    };
    // A click on the check box or a double click on the row. An unticked row is ticked; when it
    // has no directory it gets one under the base directory (BaseDir/<name>/, or BaseDir/ with
    // NoAutoSubdir), made first. A ticked row is unticked and keeps its directory. Either way no
    // row is selected afterwards.
    Toggle ToggleRow(int64_t row);
    // Ticks the row with the folder the user picked (taken as it is). Unchanged for an unknown
    // row.
    Toggle SubscribeInto(int64_t row, const std::string& folder);

    // --- Manual add ------------------------------------------------------------------------------
    enum class AddResult {
        Added,    // a new row, ticked; or an existing row, now ticked with its directory kept
        Empty,    // no name: nothing happens
        Refused,  // a name that cannot be a group's file name: nothing happens (say kRefusedNameText)
    };
    static constexpr const char* kRefusedNameText = "This name cannot be a newsgroup name.";
    AddResult AddManual(const std::string& name);

    // --- the base download directory ------------------------------------------------------------
    void SetBaseDir(std::string directory) { baseDir = std::move(directory); }
    const std::string& BaseDir() const { return baseDir; }

    // --- the group-list retrieval ----------------------------------------------------------------
    // Starts fetching the list from `servers` (the page's list with its unsaved edits; Disabled
    // ones are passed over). The ticked rows of now are marked again at its end. False while one
    // runs. The window clears the Search box, disables the Retrieve button until `onDone`, shows
    // the progress's count text, and on `onDone` shows the outcome's message (when there is one)
    // and sets the item count anew.
    bool StartRetrieval(const ServerList& servers, GroupListRetrieval::Connector connect,
                        GroupListRetrieval::ProgressSink onProgress, GroupListJob::DoneSink onDone);
    bool Retrieving() const;
    // Stops a running retrieval and waits for it: the page's OK, which reads the subscriptions
    // that the retrieval marks again at its end.
    void StopRetrieval();

    // --- OK and Cancel ---------------------------------------------------------------------------
    // The question to ask before Commit when the base directory was changed on the page
    // ("Update groups with new base download dir:\n<dir>"); none otherwise, and none for
    // Use::SelectionOnly.
    std::optional<std::string> BaseDirQuestion(const std::string& savedBaseDir) const;
    // The OK: stops a retrieval, shows every row again, and merges the ticked rows into
    // `subscribed` (MergeSubscribedGroups: existing groups keep their objects and sort settings,
    // new ones are appended, unticked ones leave it and OpenGroups). With Use::Full, first every
    // ticked group without a directory (every ticked group when `moveAllToBaseDir`, the answer
    // Yes to BaseDirQuestion) gets one under the base directory. The store is committed.
    // Returns the groups that left `subscribed`: still open, for the caller to close once
    // nothing uses them (OptionsCommands::CommitGroups).
    std::vector<std::shared_ptr<Group>> Commit(std::vector<std::shared_ptr<Group>>& subscribed, bool moveAllToBaseDir);
    // The Cancel: stops a retrieval and returns at once; the retrieval's sinks are silent from
    // then on, and its worker ends on its own. Rows already written stay.
    void Cancel();

private:
    // Gives the group a directory under the base directory, made first. False when there is no
    // base directory, the name cannot be a folder name, or the directory was not made.
    bool ApplyBaseDir(Group& group);
    // Writes the row and leaves no row selected.
    Toggle Store(int64_t row, Group& group);

    std::shared_ptr<Groups> store;
    EnsureDirectory ensureDirectory;
    std::string baseDir;
    bool noAutoSubdir;
    Use use;
    FinishingThreads* finishing;
    int64_t selectedRow = -1;
    std::unique_ptr<GroupListJob> job;
};
