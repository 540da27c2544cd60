#pragma once
// A connector for group-list retrievals in tests: a plain connection to the first server of the
// list, tied to the retrieval's socket, whose greeting (200 or 201) has been read. No login.
#include <memory>

#include "net/SlotSocket.h"
#include "net/skstream.h"
#include "store/Newsserver.h"

std::unique_ptr<skstream> ConnectFirstServer(const ServerList& servers, SlotSocket& socket);
