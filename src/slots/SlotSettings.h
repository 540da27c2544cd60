#pragma once
// The settings that a slot's work (a scan pass, a download, the queue loop) reads, copied when
// its SlotHandle is made. They change only while no worker runs (loading, and the Options, which
// refuse to open during work), so the copy holds what the work would read anyway. The speed
// limit, which the speed bar changes while work runs, is not among them: SlotHandle reads it
// live.
#include <cstdint>

struct OptionValues;

struct SlotSettings {
    int connectionRetries = 4;     // ConnectionRetries: attempts per connect, retries per part
    int skipMissing = 1;           // SkipMissing: a part missing everywhere is given up
    int useFirstServer = 0;        // UseFirstServer: 1 back to server 0 after each part, 2 after each file
    int useArticleId = 0;          // UseArticleId: BODY by article number
    int setGroup = 0;              // SetGroup: select the group before the first part
    int filenameIsSubject = 0;     // FilenameIsSubject: name the file after the subject
    int renameExisting = 0;        // RenameExisting: never overwrite, find a free name
    int cancelledBackInQueue = 0;  // CancelledBackInQueue: a stopped download is queued again
    int64_t maxHeaders = 100000;   // MaxHeaders: the most overviews one scan fetches (0: all)

    static SlotSettings From(const OptionValues& options);
};
