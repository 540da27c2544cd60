// UUencoded parts: "begin" lines, text and data lines of any length.
#include "DecoderFuzzing.h"
#include "download/UUDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDecoder<UUDecoder>(data, size);
    return 0;
}
