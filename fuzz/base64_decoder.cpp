// Base64 parts: MIME header search, names, data lines and the kept last line.
#include "DecoderFuzzing.h"
#include "download/Base64Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDecoder<Base64Decoder>(data, size);
    return 0;
}
