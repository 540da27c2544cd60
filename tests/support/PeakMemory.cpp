#include "support/PeakMemory.h"

#include <fstream>
#include <string>

namespace {
// A "Vm...:   1234 kB" line of /proc/self/status, in bytes; -1 when missing.
int64_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1)) * 1024;
    return -1;
}
}  // namespace

PeakMemory::PeakMemory() {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";  // the high-water mark back to the resident size
    reset.close();
    startBytes = StatusBytes("VmRSS");
    available = reset.good() && startBytes >= 0 && StatusBytes("VmHWM") >= 0;
}

int64_t PeakMemory::Growth() const { return StatusBytes("VmHWM") - startBytes; }
