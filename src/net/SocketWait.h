#pragma once
// Waiting on a non-blocking socket, for the socket stream: its connect, TLS handshake, receives
// and sends. The socket's owner thread.
#include <cstdint>

enum class SocketWaitResult { Ready, TimedOut, Failed };

// Waits until `socket` is ready for `events` (POLLIN, POLLOUT; a hang-up or error counts as
// ready, so that the next call reports it), at most limitMs milliseconds (-1: no bound).
// `waitedMs` gets the time spent.
SocketWaitResult WaitForSocket(int socket, short events, int64_t limitMs, int64_t& waitedMs);

// SocketTimeout in milliseconds; 0 when it is 0 (no time-out).
int64_t SocketTimeoutMs();
