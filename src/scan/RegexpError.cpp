// The engine's error hook and the program's report behind it.
#include <string>

#include "scan/RegExp.h"
#include "scan/RegProgram.h"
#include "store/Log.h"
#include "store/MessageSink.h"

std::atomic<RegErrorFunction> RegErrorHook{nullptr};

void regprogram::ReportRegError(const char* message) {
    if (const RegErrorFunction hook = RegErrorHook.load(std::memory_order_acquire)) hook(message);
}

void RegexpError(const char* message) {
    Log("%s", message);
    ShowMessage(MessageKind::Error, std::string("Regular expression:") + message + "\n");
}
