#pragma once
// The server search's exchange with a candidate host: its greeting, then the probe
// "group alt.test", then QUIT. It never logs in, so a guessed host never sees a user name or
// password. The caller takes the steps one by one (it shows each reply and pauses between
// them). Runs on the caller's thread.
#include <optional>
#include <string>

#include "net/LineConnection.h"

class ServerProbe {
public:
    static constexpr const char* kProbe = "group alt.test";

    explicit ServerProbe(LineConnection& connection) : connection(connection) {}

    // The greeting line; none when it did not come.
    std::optional<std::string> ReadGreeting() { return connection.ReadLine(); }
    // Sends the probe and reads its reply line; none when it could not be sent or no reply came.
    std::optional<std::string> AskForTestGroup();
    // Ends the session politely.
    void Quit() { connection.Send("QUIT"); }

    // A reply code of 48x: the server wants a login before it answers.
    static bool WantsLogin(int code) { return code / 10 == 48; }

private:
    LineConnection& connection;
};
