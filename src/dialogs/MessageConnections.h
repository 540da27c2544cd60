#pragma once
// Connections of their own for posting an article and for reading one: they borrow no download
// slot, so no slot's flags, socket or server index change. Each goes through ConnectToServer on
// the job's cancel token, so that a cancel (the window's Close, the program's close, a newer
// Read) cuts a blocking connect or read short. Each server is tried once, without the slots'
// pauses and retries.
//
// Run on the posting or fetching thread.
#include <cstddef>
#include <memory>

#include "store/Newsserver.h"

class CancelToken;
class StatusText;
class skstream;

// One server: the connected, logged-in stream, or null when it failed or the work was
// cancelled meanwhile. Its progress ("<host>:Connecting...", "<host>:Connect Failed!! <why>")
// goes into `status`. The Read Message fetch's connect.
std::unique_ptr<skstream> ConnectForMessage(const Newsserver& server, StatusText& status, CancelToken& cancel);

// Each server of the list once, from entry `first` on (an index past the end counts as 0),
// wrapping, until one connects. An empty list gives null with the status
// SlotHandle::kNoServersSelected. The posting thread's connect.
std::unique_ptr<skstream> ConnectToAnyServer(const ServerList& servers, size_t first, StatusText& status,
                                             CancelToken& cancel);
