/*
 * ConnectForMessage runs ConnectToServer on the token's socket, sends its progress into `status`,
 * and treats a cancel as a failed connect. ConnectToAnyServer calls it for each server in turn,
 * starting at `first`.
 */
#include "dialogs/MessageConnections.h"

#include "dialogs/CancelToken.h"
#include "net/ConnectToServer.h"
#include "net/skstream.h"
#include "slots/SlotHandle.h"
#include "slots/StatusText.h"

std::unique_ptr<skstream> ConnectForMessage(const Newsserver& server, StatusText& status, CancelToken& cancel) {
    std::string error;
    auto stream = ConnectToServer(server, cancel.Socket(), [&status](const std::string& text) { status.Set(text); }, error);
    // A cancel that came before the socket was attached is seen only here.
    if (cancel.Cancelled()) return nullptr;
    return stream;
}

std::unique_ptr<skstream> ConnectToAnyServer(const ServerList& servers, size_t first, StatusText& status,
                                             CancelToken& cancel) {
    if (servers.empty()) {
        status.Set(SlotHandle::kNoServersSelected);
        return nullptr;
    }
    // An out-of-range start falls back to the first server instead of failing.
    if (first >= servers.size()) first = 0;
    // A cancel stops the loop before the next server, while a plain failure moves on. With three
    // servers and first 2, the order is 2, 0, 1.
    for (size_t attempt = 0; attempt < servers.size() && !cancel.Cancelled(); ++attempt)
        if (auto stream = ConnectForMessage(servers[(first + attempt) % servers.size()], status, cancel)) return stream;
    return nullptr;
}
