#include "support/GreetedConnection.h"

#include "net/ReplyCode.h"

std::unique_ptr<skstream> ConnectWithoutLogIn(const Newsserver& server, SlotSocket& socket) {
    auto stream = std::make_unique<skstream>();
    stream->SetSlotSocket(&socket);
    stream->open(server.host, static_cast<uint16_t>(server.port), server.ssl != 0);
    if (!stream->is_open()) return nullptr;
    const auto code = ReplyCode(stream->GetLine(1000));
    if (code != 200 && code != 201) return nullptr;
    return stream;
}
