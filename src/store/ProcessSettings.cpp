#include "store/ProcessSettings.h"

std::atomic<int> UseLog{0};
std::atomic<int> ShowIncomplete{1};
std::atomic<int> UseMultiGroups{1};
std::atomic<int64_t> SocketTimeout{10};
std::atomic<int> SocketsGracefully{1};
std::atomic<int> VerifyCertificates{1};
