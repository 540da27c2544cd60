// Every yEnc line path this CPU runs must give the bytes of the portable one, and none may
// read past the line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "download/YencLineDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> line(new char[size ? size : 1]);
    if (size) std::memcpy(line.get(), data, size);
    const auto kernels = YencKernels();
    std::vector<char> expected(size + kYencOutputSlack), actual(size + kYencOutputSlack);
    const size_t expectedSize = kernels[0].decode(line.get(), size, expected.data());
    for (const auto& kernel : kernels) {
        if (!kernel.supported()) continue;
        const size_t actualSize = kernel.decode(line.get(), size, actual.data());
        if (actualSize != expectedSize || std::memcmp(actual.data(), expected.data(), actualSize) != 0) std::abort();
    }
    return 0;
}
