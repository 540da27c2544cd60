// AppCore::ScanThreadProc: one scan thread, taking server indexes from the scan's shared list
// until none is left.
#include "app/AppCore.h"
#include "scan/HeaderFilter.h"
#include "scan/ScanServerList.h"
#include "scan/ServerScan.h"
#include "store/Log.h"

int AppCore::ScanThreadProc(SlotThreadParam param) {
    const int slot = param.slot;
    Group& group = *param.group;
    // A database that will not open ends the thread before it takes any server index.
    if (!group.Open()) {
        m_slotText[slot].Set("Cannot open the database of " + group.Name());
        Log("Scanproc%d: the group's database does not open\n", slot);
        return 0;
    }
    int server = 0;
    // Runs until the program stops, this slot is disabled, or no index is left.
    while (m_running.load() && m_slotEnabled[slot].load() && param.servers->Take(server)) {
        m_slotServer[slot].store(server);
        SlotHandle handle = Slot(slot);
        ServerScan(handle, group, *param.filter).Run();
        Log("Current newsserver scanned\n");
    }
    // Committed once after every server this thread took; then the slot's text and stop flag are
    // reset.
    group.Commit();
    m_slotText[slot].Set("Ready...");
    m_slotStop[slot].store(0);
    ui.refreshList();
    Log("Scanproc%d finished\n", slot);
    return 0;
}
