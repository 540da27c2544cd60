#include "app/AppCore.h"

#include "store/OpenGroups.h"

AppCore::AppCore(UiPort& port) : ui(port) {}

AppCore::~AppCore() = default;

int AppCore::OpenQueueAndLog() {
    const int queueOpen = m_queue->Open();
    const int logOpen = m_log->Open();
    return queueOpen && logOpen ? 1 : 0;
}

void AppCore::CloseDatabases() {
    for (const auto& group : OpenGroups().All()) group->Close();
    m_queue->Close();
    m_log->Close();
}
