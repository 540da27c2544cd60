#include "store/ProcessSettings.h"

// Each process-wide setting starts at its default, so a reader before the settings load sees what
// a file without the key would give.
std::atomic<int> UseLog{kDefaultUseLog};
std::atomic<int> ShowIncomplete{kDefaultShowIncomplete};
std::atomic<int> UseMultiGroups{kDefaultUseMultiGroups};
std::atomic<int64_t> SocketTimeout{kDefaultSocketTimeout};
std::atomic<int> SocketsGracefully{kDefaultSocketsGracefully};
std::atomic<int> VerifyCertificates{kDefaultVerifyCertificates};
