/*
 * Forwards to ISA-L's gzip-style CRC, whose running value chains across calls.
 */
#include "download/Crc32.h"

#include <isa-l/crc.h>

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    return crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), size);
}
