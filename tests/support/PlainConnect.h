#pragma once
// A connect routine for tests of the Post and Read Message workers: opens a stream to the
// server (attached to the cancel token's socket), reads the greeting and accepts 200 or 201.
// No login, no retries. Writes "<host>:Connecting..." and, on failure, "<host>:Connect
// Failed!! <why>" into the status.
#include <memory>

#include "store/Newsserver.h"

class skstream;
class StatusText;
class CancelToken;

std::unique_ptr<skstream> PlainConnect(const Newsserver& server, StatusText& status, CancelToken& cancel);
