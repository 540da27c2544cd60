#pragma once
// One connection to one news server for work that borrows no download slot: the group-list
// retrieval, posting, reading an article. It opens the stream, reads the greeting and logs in
// (LogInToServer). No retries and no server rotation: the caller walks its own list.
//
// `socket` is attached before the stream connects, so that another thread's
// SlotSocket::Shutdown cuts a blocking connect, handshake or read short; a caller with a stop
// flag tests it after this returns (a shutdown that came before the attach is not seen here).
// Runs on the caller's thread.
#include <functional>
#include <memory>
#include <string>

#include "net/SlotSocket.h"
#include "net/skstream.h"
#include "store/Newsserver.h"

// Hears "<host>:Connecting..." before the attempt and "<host>:Connect Failed!! <why>" after a
// failed one. May be empty.
using ConnectStatus = std::function<void(const std::string& text)>;

// The connected, logged-in stream, or null with `error` saying why (as the user should see it;
// never the user name or password).
std::unique_ptr<skstream> ConnectToServer(const Newsserver& server, SlotSocket& socket, const ConnectStatus& status,
                                          std::string& error);
