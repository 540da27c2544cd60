#include "support/SlotWork.h"

#include <ctime>

SlotWork::SlotWork()
    : downloads(run, options, ui, rows, directories,
                {[this](const std::shared_ptr<Group>& group, int slot) { scan.Start(group, slot); },
                 [this](const std::string& path, SlotHandle& slot) {
                     if (openAfterDownload) openAfterDownload(path, slot);
                 }}) {
    // The C library sets its time zone up on first use; done here, before any worker runs, the
    // date conversions of the log and the scans never race to do it.
    tzset();
}

SlotWork::~SlotWork() { run.StopAndJoin(); }

int SlotWork::OpenQueueAndLog() {
    const int queueOpen = queue->Open();
    const int logOpen = log->Open();
    return queueOpen && logOpen ? 1 : 0;
}

void SlotWork::StartDownload(ListSelection selection, bool open) {
    rows.Enqueue(std::move(selection), open, run.m_openAfter);
    downloads.StartAll();
}
