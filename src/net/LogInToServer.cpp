/*
 * Runs the greeting and the optional AUTHINFO USER and PASS exchange on a fresh stream, reading
 * each reply as one kReplyBuffer line. Any failure leaves a user-facing reason in error.
 */
#include "net/LogInToServer.h"

#include "net/ReplyCode.h"
#include "store/Log.h"

bool LogInToServer(skstream& stream, const Newsserver& server, std::string& error) {
    const std::string greeting = stream.GetLine(kReplyBuffer);
    Log("Connect string: %s\n", greeting.c_str());
    if (!IsGreeting(greeting)) {
        // A connection that ends or times out before its greeting still gets a reason.
        error = greeting.empty() ? std::string("No greeting from the server.") : greeting;
        return false;
    }
    if (server.user.empty()) {
        // With no login, the greeting is the last reply, so it is logged as such.
        Log("Reply: %s\n", greeting.c_str());
        return true;
    }
    if (!stream.SendCommand("AUTHINFO USER", server.user)) {
        error = "The login could not be sent.";
        return false;
    }
    // The reply to the user name is still read, so that the next line read is the answer to PASS.
    stream.GetLine(kReplyBuffer);
    if (!stream.SendCommand("AUTHINFO PASS", server.password)) {
        error = "The login could not be sent.";
        return false;
    }
    const std::string reply = stream.GetLine(kReplyBuffer);
    Log("Reply: %s\n", reply.c_str());
    // Any other reply goes to error as it came, and that includes an empty line when the
    // connection broke.
    if (ReplyCode(reply) == 281) return true;
    error = reply;
    return false;
}
