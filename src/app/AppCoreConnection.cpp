// AppCore::Connect and AppCore::SetGroup: getting a logged-in connection for a slot.
#include <algorithm>
#include <cstdio>

#include "app/AppCore.h"
#include "net/ReplyCode.h"
#include "store/Log.h"

namespace {
constexpr size_t kReplyBuffer = 1000;  // greetings, login and GROUP replies
constexpr int64_t kPauseAfterFailure = 2000;
constexpr int64_t kPauseAfterRefusal = 1000;

void Show(StatusText* status, std::string text) {
    if (status) status->Set(std::move(text));
}

// Reads the greeting and logs in. Empty when the server accepted; otherwise what went wrong
// (the server's reply line, CR included, as the user should see it).
bool Greet(skstream& stream, const Newsserver& server, std::string& error) {
    const std::string greeting = stream.GetLine(kReplyBuffer);
    Log("Connect string: %s\n", greeting.c_str());
    const auto code = ReplyCode(greeting);
    if (!code || (*code != 200 && *code != 201)) {
        error = greeting;
        return false;
    }
    if (server.user.empty()) {
        Log("Reply: %s\n", greeting.c_str());
        return true;
    }
    // The reply to the user name is not judged: the password is sent whatever it says.
    if (!stream.SendCommand("AUTHINFO USER", server.user)) {
        error = "The login could not be sent.";
        return false;
    }
    stream.GetLine(kReplyBuffer);
    if (!stream.SendCommand("AUTHINFO PASS", server.password)) {
        error = "The login could not be sent.";
        return false;
    }
    const std::string reply = stream.GetLine(kReplyBuffer);
    Log("Reply: %s\n", reply.c_str());
    if (ReplyCode(reply) == 281) return true;
    error = reply;
    return false;
}
}  // namespace

std::unique_ptr<skstream> AppCore::Connect(int slot, StatusText* status) {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    // At least one attempt, whatever the setting says; the "Trying" text counts the ones to come.
    int remaining = std::max(m_ConnectionRetries - 1, 0);
    for (;;) {
        const ServerListSnapshot servers = Servers();
        if (servers->empty()) {
            ui.showMessage(MessageKind::Error, "No newsservers selected, go to Options->News Servers!");
            return nullptr;
        }
        WaitWhilePaused(slot);
        const int index = ClampServerIndex(m_slotServer[slot].load(), servers->size());
        m_slotServer[slot].store(index);
        const Newsserver& server = (*servers)[static_cast<size_t>(index)];

        auto stream = std::make_unique<skstream>();
        stream->SetSlotSocket(&m_slotSocket[slot]);
        Show(status, server.host + ":Connecting...");
        Log("CONNECT!\n");
        stream->open(server.host, static_cast<uint16_t>(server.port), server.ssl != 0);

        std::string error;
        if (!stream->is_open())
            error = stream->lastError;
        else if (Greet(*stream, server, error))
            return stream;

        // A failed attempt: the slot moves on to the next server.
        const int next = index + 1 >= static_cast<int>(servers->size()) ? 0 : index + 1;
        m_slotServer[slot].store(next);
        if (status) {
            status->Set(server.host + ":Connect Failed!! " + error);
            Wait(slot, kPauseAfterFailure);
            char trying[64];
            std::snprintf(trying, sizeof trying, ":Trying news server...(%d)", remaining);
            status->Set((*servers)[static_cast<size_t>(next)].host + trying);
            if (!m_running.load()) {
                status->Set("Stopped.");
                return nullptr;
            }
            Wait(slot, kPauseAfterRefusal);
        }
        if (SlotStopped(slot)) {
            Show(status, "Stopped.");
            return nullptr;
        }
        stream.reset();
        if (remaining < 1) return nullptr;
        --remaining;
    }
}

int AppCore::SetGroup(skstream& stream, const std::string& name) {
    if (!stream.SendCommand("GROUP", name)) return 0;
    return ReplyCode(stream.GetLine(kReplyBuffer)) == 211 ? 1 : 0;
}
