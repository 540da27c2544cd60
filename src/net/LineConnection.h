#pragma once
// A connection that carries whole command and reply lines, for exchanges that are not spoken
// over an skstream (the server search's own bounded connection). One thread uses it.
#include <optional>
#include <string>
#include <string_view>

class LineConnection {
public:
    virtual ~LineConnection() = default;
    // The next reply line without its CR LF; none when no whole line came (the connection ended,
    // timed out or was stopped).
    virtual std::optional<std::string> ReadLine() = 0;
    // Sends the line and CR LF. False when it could not be sent.
    virtual bool Send(std::string_view line) = 0;
};
