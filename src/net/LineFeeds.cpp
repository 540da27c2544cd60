/*
 * Picks one of two finders once per process, by CPU support: an AVX2 loop over 64-byte steps with
 * the tail handed to memchr, or memchr alone. Both write absolute positions (offset plus index) in
 * ascending order into the caller's array and return how many they wrote.
 */
#include "net/LineFeeds.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
using Finder = size_t (*)(const char*, size_t, size_t, size_t*);

size_t FindWithMemchr(const char* text, size_t size, size_t offset, size_t* out) {
    size_t* const start = out;
    const char* cursor = text;
    const char* const stop = text + size;
    while (cursor < stop) {
        const void* lf = std::memchr(cursor, '\n', static_cast<size_t>(stop - cursor));
        if (!lf) break;
        cursor = static_cast<const char*>(lf);
        *out++ = offset + static_cast<size_t>(cursor - text);
        ++cursor;
    }
    return static_cast<size_t>(out - start);
}

#if defined(__x86_64__)
// 64 bytes a step. Lines are mostly longer than that, so the first LF of a step is written
// without a branch and only a second one takes the loop.
__attribute__((target("avx2,bmi"))) size_t FindWithAvx2(const char* text, size_t size, size_t offset, size_t* out) {
    size_t* const start = out;
    const __m256i lf = _mm256_set1_epi8('\n');
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const auto low = static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i)), lf)));
        const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32)), lf)));
        // Bit n is set when byte i+n of the step is an LF.
        uint64_t found = low | (uint64_t{high} << 32);
        *out = offset + i + static_cast<size_t>(__builtin_ctzll(found | (uint64_t{1} << 63)));
        out += found != 0;
        // Clears the lowest set bit, the LF just written.
        found &= found - 1;
        while (found) {
            *out++ = offset + i + static_cast<size_t>(__builtin_ctzll(found));
            found &= found - 1;
        }
    }
    // The fewer than 64 bytes after the last whole step go to memchr, which continues at the same
    // out.
    return static_cast<size_t>(out - start) + FindWithMemchr(text + i, size - i, offset + i, out);
}
#endif

Finder ChooseFinder() {
#if defined(__x86_64__)
    // Both features are tested because FindWithAvx2 is compiled for both.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) return FindWithAvx2;
#endif
    return FindWithMemchr;
}
}  // namespace

size_t FindLineFeeds(const char* text, size_t size, size_t offset, size_t* out) {
    // A function-local static is initialised once, thread-safely, on the first call.
    static const Finder chosen = ChooseFinder();
    return chosen(text, size, offset, out);
}
