#pragma once
// A fixture for the window's display-free commands: the hub's fixture, with selections of rows.
#include <initializer_list>

#include "app/CoreFixture.h"
#include "window/RowRuns.h"

class CommandTest : public CoreTest {
protected:
    // The rows given, as a selection.
    static RowRuns Rows(std::initializer_list<int64_t> rows) {
        RowRuns runs;
        for (int64_t row : rows) runs.Add(row);
        return runs;
    }
    static RowRuns AllRows(Group& group) {
        RowRuns runs;
        runs.AddRun(0, group.Count());
        return runs;
    }
};
