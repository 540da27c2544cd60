#pragma once
// Where the display-free code sends the messages that the program shows the user in a box
// (SQL errors, "Possible database corruption...", the regular-expression error, ...).
// The application points it at UiPort; tests capture it. Any thread may call ShowMessage.
#include <functional>
#include <string>

enum class MessageKind { Info, Warning, Error };

using MessageSink = std::function<void(MessageKind kind, const std::string& text)>;

// Replaces the sink; an empty sink restores the default, which writes to stderr.
void SetMessageSink(MessageSink sink);
void ShowMessage(MessageKind kind, const std::string& text);
