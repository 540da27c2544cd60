#include "app/AppCore.h"

AppCore::AppCore(UiPort& port) : RunState([&port] { port.slotsChanged(); }), ui(port) {}

AppCore::~AppCore() { StopAndJoin(); }

int AppCore::OpenQueueAndLog() {
    const int queueOpen = m_queue->Open();
    const int logOpen = m_log->Open();
    return queueOpen && logOpen ? 1 : 0;
}
