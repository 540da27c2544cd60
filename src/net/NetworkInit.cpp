#include "net/NetworkInit.h"

#include <csignal>

#include "net/TlsContext.h"

void InitNetwork() {
    std::signal(SIGPIPE, SIG_IGN);
    TlsContext::Process();
}
