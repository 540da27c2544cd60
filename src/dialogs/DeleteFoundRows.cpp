#include "dialogs/DeleteFoundRows.h"

#include <algorithm>
#include <iterator>

#include "store/Attachment.h"
#include "store/Group.h"
#include "store/SqlTransaction.h"

namespace {
// Rows are read and deleted in batches, so only a batch of records is held at a time.
constexpr size_t kBatchRows = 4096;

bool InHand(int32_t state) {
    return std::find(std::begin(kInHandStates), std::end(kInHandStates), state) != std::end(kInHandStates);
}
}  // namespace

int DeleteFoundRows(Group& group, const std::vector<std::string>& ids) {
    auto database = group.Database();
    if (!database) return 0;
    const bool queue = group.reserved && group.Name() == "queue";
    SqlTransaction transaction(*database);
    std::vector<Attachment> batch;
    bool written = true;
    for (size_t next = 0; next < ids.size();) {
        batch.clear();
        for (const size_t end = std::min(ids.size(), next + kBatchRows); next < end; ++next) {
            // Read again under the lock: the state that counts is the one at the moment of the delete.
            Attachment row;
            if (!group.GetById(ids[next], &row)) continue;
            if (queue && InHand(row.state)) continue;
            batch.push_back(std::move(row));
        }
        if (!batch.empty()) written = group.Delete(&batch) == 1 && written;
    }
    return written && transaction.Commit() ? 1 : 0;
}
