/*
 * Opens plain or TLS, then hands the open stream to LogInToServer; a failed open or login ends in
 * one status report and a null result.
 */
#include "net/ConnectToServer.h"

#include <cstdint>

#include "net/LogInToServer.h"
#include "store/Log.h"

std::unique_ptr<skstream> ConnectToServer(const Newsserver& server, SlotSocket& socket, const ConnectStatus& status,
                                          std::string& error) {
    auto stream = std::make_unique<skstream>();
    // Attached before open, so that a Shutdown from another thread can cut the connect itself
    // short.
    stream->SetSlotSocket(&socket);
    if (status) status(server.host + ":Connecting...");
    Log("CONNECT!\n");
    stream->open(server.host, static_cast<uint16_t>(server.port), server.ssl != 0);
    error.clear();
    if (!stream->is_open())
        error = stream->lastError;
    else if (LogInToServer(*stream, server, error))
        return stream;
    if (status) status(server.host + ":Connect Failed!! " + error);
    return nullptr;
}
