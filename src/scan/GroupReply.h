#pragma once
// The reply to "GROUP name" ("211 count first last name") and what a scan makes of it: where
// its XOVER starts and how many progress steps it shows.
#include <cstdint>
#include <string_view>

struct GroupReply {
    int64_t code = 0;
    int64_t count = 0;
    int64_t first = 0;
    int64_t last = 0;
};

// The reply's first four numbers, read as "%d %d %d %d" reads them; the numbers it does not
// give are 0.
GroupReply ParseGroupReply(std::string_view line);

// The first article to ask for: the resume point (the highest article already stored, which is
// thus fetched again), or the group's first article when there is none or it lies above the
// server's last article (numbers of another server, or a server that numbered anew); but never
// more than maxHeaders below the last article (maxHeaders 0: no limit).
int64_t XoverStart(int64_t resumePoint, const GroupReply& reply, int64_t maxHeaders);

// The progress bar's range for a scan from `start`: one step per 100 lines of the smaller of
// the article count and last - start (the count when start lies above the last article).
int64_t ProgressSteps(const GroupReply& reply, int64_t start);

// How many article numbers lie from `start` to `last`, both included: 0 when start lies above
// last, saturated at the largest int64_t (the numbers come from servers).
int64_t ArticlesInRange(int64_t start, int64_t last);
