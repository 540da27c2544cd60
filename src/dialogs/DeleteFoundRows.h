#pragma once
// Deletes the rows a Find/Filter search collected (FindResult::deleteIds) from the group, with
// their articles, in one transaction: the group's database lock is held from the first row to
// the commit, so no download thread takes a row in between.
//
// In the queue, a row that a download slot has in hand at that moment (being downloaded, or
// finished and on its way to the log) stays. A multigroup parent takes its children with it, as
// Group::Delete does. Rows already gone are skipped.
//
// Any thread. Returns 1, or 0 when the group has no database or a write failed (reported).
#include <string>
#include <vector>

class Group;

int DeleteFoundRows(Group& group, const std::vector<std::string>& ids);
