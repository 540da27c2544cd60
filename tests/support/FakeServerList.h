#pragma once
// A list of fake news servers, each on a loopback address of its own, with the server records
// that name them: what tests of the per-server walks (reading, posting) start from.
#include <memory>
#include <string>
#include <vector>

#include "store/Newsserver.h"
#include "support/FakeNntpServer.h"

// Starts a fake server on `address`, keeps it in `fakes` and appends its record to `servers`.
FakeNntpServer& StartFakeServer(std::vector<std::unique_ptr<FakeNntpServer>>& fakes, ServerList& servers,
                                const std::string& address);
