/*
 * Installs crash and terminate handlers that write a plain-text crash report with
 * async-signal-safe calls only, then let the signal end the process as it would have. Install
 * fills the static Prepared block (paths, build text, program path, load address) and warms up
 * backtrace before hooking the signals, because the handler itself must not allocate or load
 * anything. OnCrash is the entry for every crash signal: the atomic `handling` flag lets only the
 * first thread call WriteReport while later ones wait, and each then restores the default action
 * and raises the signal again. OnTerminate records the uncaught exception's type for WriteReport
 * and aborts, which reaches OnCrash as SIGABRT.
 */
#include "app/CrashHandler.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <typeinfo>

#include "store/BuildNumber.h"
#include "threads/ThreadSignalStack.h"

namespace {
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 128;

// Everything the handler writes that is not known only at the crash, made by Install.
struct Prepared {
    // Fixed-size arrays rather than std::string, so the handler reads them without allocating;
    // Install returns false when either path does not fit.
    char partPath[4096] = {};
    char reportPath[4096] = {};
    char build[64] = {};
    char program[4096] = {};
    uintptr_t loadAddress = 0;
};
Prepared prepared;
std::atomic<bool> handling{false};
// Set by the terminate handler just before it aborts.
std::atomic<bool> terminated{false};
// Filled by OnTerminate before it aborts; it stays empty when std::terminate ran without an active
// exception.
char exceptionType[512] = {};

bool CopyText(char* target, size_t size, const std::string& text) {
    // Refuses text that would not fit with its terminating NUL, so a 4096-byte array holds at most
    // 4095 characters.
    if (text.size() >= size) return false;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

// Writes into one file descriptor with async-signal-safe calls only, and remembers whether
// every write went through.
class SafeWriter {
public:
    explicit SafeWriter(int descriptor) : fd(descriptor) {}

    SafeWriter& Text(const char* text) {
        size_t left = std::strlen(text);
        // write may take only part of the text, so the loop goes on from where it stopped and
        // retries on EINTR; an error or a zero-byte write stops it for good, and from then on
        // every later call writes nothing.
        while (left > 0 && ok) {
            const ssize_t written = write(fd, text, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) ok = false;
            else {
                text += written;
                left -= static_cast<size_t>(written);
            }
        }
        return *this;
    }
    SafeWriter& Decimal(long long value) {
        char digits[24];
        char* at = digits + sizeof digits;
        *--at = '\0';
        const bool negative = value < 0;
        // The negation is done in unsigned arithmetic so that LLONG_MIN, whose magnitude does not
        // fit a long long, still prints correctly; 24 bytes hold the 19 digits, sign and NUL of
        // any 64-bit value.
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
        do *--at = static_cast<char>('0' + magnitude % 10);
        while ((magnitude /= 10) != 0);
        if (negative) *--at = '-';
        return Text(at);
    }
    SafeWriter& Hex(uintptr_t value) {
        // Room for "0x", two hex digits per byte and the NUL. Digits are written backwards from
        // the end, so 0x2f puts 'f', then '2', then the prefix.
        char digits[2 + 2 * sizeof value + 1];
        char* at = digits + sizeof digits;
        *--at = '\0';
        do *--at = "0123456789abcdef"[value & 0xf];
        while ((value >>= 4) != 0);
        *--at = 'x';
        *--at = '0';
        return Text(at);
    }
    bool Ok() const { return ok; }

private:
    int fd;
    bool ok = true;
};

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void WriteReport(int signal, const siginfo_t* info) {
    // Removes a .part left by an earlier crash, because O_EXCL below refuses an existing file and,
    // with O_NOFOLLOW, a symbolic link in its place.
    unlink(prepared.partPath);
    const int fd = open(prepared.partPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    SafeWriter out(fd);
    out.Text("Morlavintex crash report\nbuild ").Text(prepared.build).Text("\n");
    out.Text("signal ").Decimal(signal).Text(" (").Text(SignalName(signal)).Text("), code ").Decimal(info ? info->si_code : 0).Text("\n");
    // SIGABRT has no faulting address, so this line is left out for it.
    if (info && signal != SIGABRT) out.Text("address ").Hex(reinterpret_cast<uintptr_t>(info->si_addr)).Text("\n");
    // A thread name is at most 16 bytes including its NUL, so the 17th byte always ends the text.
    char threadName[17] = {};
    prctl(PR_GET_NAME, threadName, 0, 0, 0);
    out.Text("thread ").Decimal(syscall(SYS_gettid)).Text(" (").Text(threadName).Text(")\n");
    if (terminated.load()) {
        out.Text("std::terminate: ");
        out.Text(exceptionType[0] ? "uncaught exception of type " : "called without an active exception");
        out.Text(exceptionType).Text("\n");
    }
    out.Text("load address ").Hex(prepared.loadAddress).Text(" ").Text(prepared.program).Text("\n");
    out.Text("backtrace:\n");
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // backtrace_symbols_fd writes straight into fd without calling malloc. It is skipped once a
    // write has failed, because the report can no longer be complete.
    if (out.Ok()) backtrace_symbols_fd(frames, count, fd);
    out.Text("end of report\n");
    // Only a report whose every write went through and that reached the disk is renamed to the
    // name the next start looks for; otherwise the .part stays behind and is never offered.
    const bool complete = out.Ok() && fsync(fd) == 0;
    close(fd);
    if (complete) rename(prepared.partPath, prepared.reportPath);
}

void RaiseAgain(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);  // blocked until the handler returns, then it ends the process
}

void OnCrash(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    // exchange returns the previous value, so only the first crashing thread sees false and writes
    // the report.
    if (handling.exchange(true)) {
        // Another thread is writing the report and will end the process; if it does not within
        // a few seconds, this one does.
        for (int i = 0; i < 100; ++i) {
            // 100 pauses of 50 ms each give the writing thread about five seconds.
            const timespec pause{0, 50'000'000};
            nanosleep(&pause, nullptr);
        }
    } else {
        WriteReport(signal, info);
    }
    // Both paths end here: with the default action restored, the signal raised while it is still
    // blocked stays pending and ends the process once the handler returns.
    RaiseAgain(signal);
    errno = savedErrno;
}

[[noreturn]] void OnTerminate() {
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        // Falls back to the mangled name when demangling fails.
        const char* name = status == 0 && readable ? readable : type->name();
        // With size - 1, the last byte of the zero-initialised array stays the NUL even for a
        // longer name.
        std::strncpy(exceptionType, name, sizeof exceptionType - 1);
        std::free(readable);
    }
    terminated = true;
    std::abort();
}

}  // namespace

void CrashHandler::RegisterThread() { ThreadSignalStack::Register(); }

bool CrashHandler::Install(const std::string& dataDir, double buildNumber) {
    if (!CopyText(prepared.partPath, sizeof prepared.partPath, dataDir + kPartName) ||
        !CopyText(prepared.reportPath, sizeof prepared.reportPath, dataDir + kReportName))
        return false;
    CopyText(prepared.build, sizeof prepared.build, FormatBuildNumber(buildNumber));
    Dl_info self{};
    // dladdr on one of the program's own functions gives the base address its image was loaded at,
    // which is written into the report next to the backtrace addresses.
    if (dladdr(reinterpret_cast<void*>(&CrashHandler::Install), &self) != 0)
        prepared.loadAddress = reinterpret_cast<uintptr_t>(self.dli_fbase);
    const ssize_t length = readlink("/proc/self/exe", prepared.program, sizeof prepared.program - 1);
    // readlink adds no NUL itself; when it fails (-1), the index clamps to 0 and the text is
    // empty.
    prepared.program[std::max<ssize_t>(length, 0)] = '\0';

    // The first backtrace loads the unwinder: that must not happen inside the handler.
    void* frames[2];
    backtrace(frames, 2);

    RegisterThread();
    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Every crash signal is blocked while the handler runs, so another of them cannot interrupt a
    // report in progress on the same thread.
    for (int signal : kCrashSignals) sigaddset(&action.sa_mask, signal);
    bool installed = true;
    // Each signal is tried even after an earlier failure, and the result tells whether all of them
    // went in.
    for (int signal : kCrashSignals) installed = sigaction(signal, &action, nullptr) == 0 && installed;
    std::set_terminate(OnTerminate);
    return installed;
}
