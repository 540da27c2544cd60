// Until the main window exists, the program only checks that its data folder and its queue and
// log databases can be opened, and says so.
#include <cstdio>

#include "net/NetworkInit.h"
#include "store/DataDir.h"
#include "store/Group.h"

int main() {
    InitNetwork();
    auto queue = Group::MakeReserved("queue");
    auto log = Group::MakeReserved("log");
    const bool opened = queue->Open() && log->Open();
    std::printf("Morlavintex: no window is built yet. Data folder: %s (%s)\n", GetDataDir().c_str(),
                opened ? "queue and log open" : "could not open the queue and log");
    return opened ? 0 : 1;
}
