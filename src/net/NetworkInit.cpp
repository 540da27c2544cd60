#include "net/NetworkInit.h"

#include <csignal>
#include <ctime>

#include "net/TlsContext.h"

void InitNetwork() {
    std::signal(SIGPIPE, SIG_IGN);
    tzset();  // the time zone is set up before any connection thread converts a date
    TlsContext::Process();
}
