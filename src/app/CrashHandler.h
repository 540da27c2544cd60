#pragma once
// The crash report's writing half. When a thread faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE) or the
// process aborts (SIGABRT, and std::terminate, which aborts), a short text report goes into the
// data folder, and then the signal is raised again so that the process ends as it would have.
//
// The report holds the signal, the faulting address, the thread, the build number, the
// backtrace (backtrace_symbols_fd) and the program's load address, nothing else: never a memory
// image, the environment or any setting, so it can carry no password. It is written as
// Morlavintex-crash.txt.part (mode 0600) and renamed to Morlavintex-crash.txt only when it is
// complete; the next start offers only complete reports (CrashReportOffer).
//
// The handler uses async-signal-safe calls only: every text and path is made by Install, and
// backtrace is warmed up there. It runs on the thread's alternate signal stack, so that a stack
// overflow is reported too; each thread gets one with ThreadSignalStack::Register (store/).
#include <string>

class CrashHandler {
public:
    static constexpr const char* kReportName = "Morlavintex-crash.txt";
    static constexpr const char* kPartName = "Morlavintex-crash.txt.part";

    // Prepares the report's texts and paths (`dataDir` ends with "/") and installs the handler
    // and the terminate handler; gives the calling thread its alternate stack. Call it once,
    // early, on the main thread, before other threads start. False when a handler could not be
    // installed.
    static bool Install(const std::string& dataDir, double buildNumber);

    // ThreadSignalStack::Register: the calling thread's alternate signal stack.
    static void RegisterThread();
};
