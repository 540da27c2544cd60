#pragma once
// A connector for group-list retrievals in tests: a connection to the server, tied to the
// retrieval's socket, whose greeting (200 or 201) has been read. No login.
#include <memory>

#include "net/SlotSocket.h"
#include "net/skstream.h"
#include "store/Newsserver.h"

std::unique_ptr<skstream> ConnectWithoutLogIn(const Newsserver& server, SlotSocket& socket);
