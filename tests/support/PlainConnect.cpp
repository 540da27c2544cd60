/*
 * Opens a connection for tests and reports progress and failure through the status text. It
 * returns the stream only when the greeting carries reply code 200 or 201; every other outcome
 * returns null.
 */
#include "support/PlainConnect.h"

#include "dialogs/CancelToken.h"
#include "net/ReplyCode.h"
#include "net/skstream.h"
#include "slots/StatusText.h"

std::unique_ptr<skstream> PlainConnect(const Newsserver& server, StatusText& status, CancelToken& cancel) {
    auto stream = std::make_unique<skstream>();
    stream->SetSlotSocket(&cancel.Socket());
    status.Set(server.host + ":Connecting...");
    stream->open(server.host, static_cast<uint16_t>(server.port), server.ssl != 0);
    // A cancel during open returns null at once, and no failure status is written.
    if (cancel.Cancelled()) return nullptr;
    std::string error = stream->lastError;
    if (stream->is_open()) {
        const std::string greeting = stream->GetLine(1000);
        const auto code = ReplyCode(greeting);
        if (code == 200 || code == 201) return stream;
        // From here on, the failure status shows the server's own greeting line instead of the
        // socket error.
        error = greeting;
    }
    status.Set(server.host + ":Connect Failed!! " + error);
    return nullptr;
}
