// yEnc parts: header search, names and data lines.
#include "DecoderFuzzing.h"
#include "download/YencDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDecoder<YencDecoder>(data, size);
    return 0;
}
