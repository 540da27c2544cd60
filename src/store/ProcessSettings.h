#pragma once
// The few settings that code far from the application hub reads on every call (the debug log,
// the list queries, the socket layer). They are loaded with the other settings and may be
// changed by the Options while workers run, hence atomics.
#include <atomic>
#include <cstdint>

extern std::atomic<int> UseLog;             // [Advanced] UseLog: write log.txt
extern std::atomic<int> ShowIncomplete;     // [Advanced] ShowIncomplete: list files with missing parts
extern std::atomic<int> UseMultiGroups;     // [Advanced] UseMultiGroups: gather multi-file posts
extern std::atomic<int64_t> SocketTimeout;  // [Advanced] SocketTimeout: seconds
extern std::atomic<int> SocketsGracefully;  // [Advanced] SocketsGracefully: QUIT before closing
extern std::atomic<int> VerifyCertificates; // [Advanced] VerifyCertificates: check TLS certificates

// Their values when the settings file does not name them.
inline constexpr int kDefaultUseLog = 0;
inline constexpr int kDefaultShowIncomplete = 1;
inline constexpr int kDefaultUseMultiGroups = 1;
inline constexpr int64_t kDefaultSocketTimeout = 10;
inline constexpr int kDefaultSocketsGracefully = 1;
inline constexpr int kDefaultVerifyCertificates = 1;
