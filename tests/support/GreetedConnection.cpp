/*
 * Connects to the first server in the list through the slot socket and reads its greeting. It
 * returns null on an empty list, a failed open, or a greeting other than 200 or 201.
 */
#include "support/GreetedConnection.h"

#include "net/ReplyCode.h"

std::unique_ptr<skstream> ConnectFirstServer(const ServerList& servers, SlotSocket& socket) {
    if (servers.empty()) return nullptr;
    auto stream = std::make_unique<skstream>();
    stream->SetSlotSocket(&socket);
    stream->open(servers.front().host, static_cast<uint16_t>(servers.front().port), servers.front().ssl != 0);
    if (!stream->is_open()) return nullptr;
    const auto code = ReplyCode(stream->GetLine(1000));
    if (code != 200 && code != 201) return nullptr;
    return stream;
}
