#include <csignal>

#include "window/ApplicationEntry.h"

int main(int argc, char** argv) {
    // A peer that closes its connection must end a write with an error, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    return RunApplication(argc, argv);
}
