/*
 * Collects selected rows as merged runs and reads them back from a group with one query per run.
 */
#include "window/RowRuns.h"

#include <algorithm>

#include "store/AttachmentColumns.h"
#include "store/Group.h"

void RowRuns::Add(int64_t row) { AddRun(row, 1); }

void RowRuns::AddRun(int64_t first, int64_t count) {
    if (count <= 0 || first < 0) return;
    // A run starting where the last ends is merged: Add(4), Add(5), AddRun(6, 3) leave one run {4,
    // 5} and a total of 5.
    if (!runs.empty() && runs.back().first + runs.back().count == first)
        runs.back().count += count;
    else
        runs.push_back({first, count});
    total += count;
}

std::vector<Attachment> ReadRows(Group& group, const RowRuns& runs) {
    std::vector<Attachment> rows;
    // The reservation is capped so a huge selection does not reserve it all up front; the vector
    // still grows past the cap.
    rows.reserve(static_cast<size_t>(std::min<int64_t>(runs.Count(), 65536)));
    for (const ListRun& run : runs.Runs()) {
        auto query = group.Query(run.first, run.count);
        // A failed query ends the reading, so later runs are left out as well.
        if (!query) break;
        while (query->statement.Step()) rows.push_back(ReadAttachment(query->statement));
    }
    return rows;
}
