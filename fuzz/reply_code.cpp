// Reply lines come straight from news servers: the code reader must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/ReplyCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto code = ReplyCode(line);
    if (code) ReplyCodeIn(line, *code, *code);
    return 0;
}
