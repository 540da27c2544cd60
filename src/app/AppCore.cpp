#include "app/AppCore.h"

AppCore::AppCore(UiPort& port) : ui(port) {}

AppCore::~AppCore() = default;

int AppCore::OpenQueueAndLog() {
    const int queueOpen = m_queue->Open();
    const int logOpen = m_log->Open();
    return queueOpen && logOpen ? 1 : 0;
}
