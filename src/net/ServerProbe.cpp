/*
 * Sends the probe and returns the next line, or none when the send fails.
 */
#include "net/ServerProbe.h"

std::optional<std::string> ServerProbe::AskForTestGroup() {
    if (!connection.Send(kProbe)) return std::nullopt;
    return connection.ReadLine();
}

