#include "download/YencLineDecoder.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
constexpr uint8_t kEscape = '=';
constexpr uint8_t kOffset = 42;
constexpr uint8_t kEscapeOffset = 64;
constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';

// Bytes [from, to) one at a time. escapePending says that the byte at `from` is escaped (the
// '=' was the last byte of the block before); it says the same of `to` on return. A CR or LF is
// no data: yEnc escapes those bytes, so a bare one is line noise and is dropped (an '=' before
// it escapes the byte after it).
char* DecodeBytes(const uint8_t* in, size_t from, size_t to, char* out, bool& escapePending) {
    for (size_t i = from; i < to; ++i) {
        const uint8_t c = in[i];
        if (c == kCr || c == kLf) continue;
        if (escapePending) {
            *out++ = static_cast<char>(c - kEscapeOffset - kOffset);
            escapePending = false;
        } else if (c == kEscape) {
            escapePending = true;
        } else {
            *out++ = static_cast<char>(c - kOffset);
        }
    }
    return out;
}

// A '=' at the end of the line escapes a NUL.
char* EndLine(char* out, bool escapePending) {
    if (escapePending) *out++ = static_cast<char>(uint8_t(0 - kEscapeOffset - kOffset));
    return out;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;

// The high bit of the lowest zero byte of word is the lowest set bit; 0 when no byte is zero.
constexpr uint64_t ZeroBytes(uint64_t word) { return (word - kOnes) & ~word & kHigh; }

size_t DecodePortable(const char* input, size_t n, char* out) {
    const auto* in = reinterpret_cast<const uint8_t*>(input);
    char* const start = out;
    size_t i = 0;
    bool escapePending = false;
    while (i + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, in + i, 8);
        // Every byte minus 42 without borrows between bytes.
        const uint64_t decoded = ((word | kHigh) - kOffset * kOnes) ^ (~word & kHigh);
        std::memcpy(out, &decoded, 8);
        const uint64_t found = ZeroBytes(word ^ (kEscape * kOnes));  // lowest set bit: first '='
        if ((ZeroBytes(word ^ (kCr * kOnes)) | ZeroBytes(word ^ (kLf * kOnes))) != 0) break;  // rare: byte by byte
        if (found == 0) {
            i += 8;
            out += 8;
            continue;
        }
        const size_t before = static_cast<size_t>(__builtin_ctzll(found)) >> 3;
        out += before;
        i += before;
        const uint8_t escaped = i + 1 < n ? in[i + 1] : 0;
        if (escaped == kCr || escaped == kLf) break;
        *out++ = static_cast<char>(escaped - kEscapeOffset - kOffset);
        i += 2;
    }
    out = DecodeBytes(in, i, n, out, escapePending);
    out = EndLine(out, escapePending);
    return static_cast<size_t>(out - start);
}

bool AlwaysSupported() { return true; }

#if defined(__x86_64__)
// Finds CR and LF with one byte shuffle and one compare: a byte below 0x80 picks the entry of
// its low four bits, which equals the byte only for CR and LF; a byte from 0x80 picks 0. The
// table once per 16-byte lane.
constexpr std::array<uint8_t, 64> MakeBreakTable() {
    std::array<uint8_t, 64> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = i % 16 == kLf ? kLf : i % 16 == kCr ? kCr : 0x80;
    return table;
}
alignas(64) constexpr std::array<uint8_t, 64> kBreakTable = MakeBreakTable();

// For each 8-bit mask of bytes to drop: the shuffle indices that keep the others in order.
constexpr std::array<uint64_t, 256> MakeCompactTable() {
    std::array<uint64_t, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        uint64_t indices = 0;
        unsigned kept = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (!(mask & (1u << bit))) indices |= uint64_t(bit) << (8 * kept++);
        for (; kept < 8; ++kept) indices |= uint64_t(0x80) << (8 * kept);
        table[mask] = indices;
    }
    return table;
}
constexpr std::array<uint64_t, 256> kCompact = MakeCompactTable();

// 16 bytes a block: subtract, then drop the escape bytes with a byte shuffle per 8-byte half.
__attribute__((target("ssse3,popcnt"))) size_t DecodeSsse3(const char* input, size_t n, char* out) {
    const auto* in = reinterpret_cast<const uint8_t*>(input);
    char* const start = out;
    const __m128i escapeChar = _mm_set1_epi8(static_cast<char>(kEscape));
    const __m128i offset = _mm_set1_epi8(static_cast<char>(kOffset));
    const __m128i escapeOffset = _mm_set1_epi8(static_cast<char>(kEscapeOffset));
    const __m128i breakTable = _mm_load_si128(reinterpret_cast<const __m128i*>(kBreakTable.data()));
    size_t i = 0;
    bool escapePending = false;
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i isEscape = _mm_cmpeq_epi8(bytes, escapeChar);
        const __m128i isBreak = _mm_cmpeq_epi8(_mm_shuffle_epi8(breakTable, bytes), bytes);
        __m128i decoded = _mm_sub_epi8(bytes, offset);
        if (_mm_movemask_epi8(_mm_or_si128(isEscape, isBreak)) == 0 && !escapePending) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), decoded);
            out += 16;
            continue;
        }
        if (_mm_movemask_epi8(isBreak) != 0) break;  // a bare CR or LF: rare, byte by byte
        const unsigned escapes = static_cast<unsigned>(_mm_movemask_epi8(isEscape));
        const unsigned escaped = ((escapes << 1) | unsigned(escapePending)) & 0xFFFF;
        if (escapes & escaped) {  // "==": an escaped '='; rare, done one byte at a time
            out = DecodeBytes(in, i, i + 16, out, escapePending);
            continue;
        }
        __m128i shifted = _mm_slli_si128(isEscape, 1);
        if (escapePending) shifted = _mm_or_si128(shifted, _mm_cvtsi32_si128(0xFF));
        decoded = _mm_sub_epi8(decoded, _mm_and_si128(shifted, escapeOffset));
        const unsigned low = escapes & 0xFF, high = escapes >> 8;
        const __m128i shuffle =
            _mm_set_epi64x(static_cast<long long>(kCompact[high] + 0x0808080808080808ull),
                           static_cast<long long>(kCompact[low]));
        decoded = _mm_shuffle_epi8(decoded, shuffle);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), decoded);
        out += 8 - __builtin_popcount(low);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(decoded, decoded));
        out += 8 - __builtin_popcount(high);
        escapePending = (escapes >> 15) != 0;
    }
    out = DecodeBytes(in, i, n, out, escapePending);
    out = EndLine(out, escapePending);
    return static_cast<size_t>(out - start);
}

bool Ssse3Supported() { return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt"); }

// 64 bytes a block (the line's tail with a masked load): subtract, then drop the escape bytes
// with one byte compress.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt"))) size_t DecodeAvx512(const char* input, size_t n,
                                                                                       char* out) {
    const auto* in = reinterpret_cast<const uint8_t*>(input);
    char* const start = out;
    const __m512i escapeChar = _mm512_set1_epi8(static_cast<char>(kEscape));
    const __m512i offset = _mm512_set1_epi8(static_cast<char>(kOffset));
    const __m512i escapeOffset = _mm512_set1_epi8(static_cast<char>(kEscapeOffset));
    const __m512i breakTable = _mm512_load_si512(kBreakTable.data());
    bool escapePending = false;
    size_t i = 0;
    for (; i < n; i += 64) {
        const size_t count = n - i < 64 ? n - i : 64;
        const __mmask64 valid = count == 64 ? ~0ull : (1ull << count) - 1;
        const __m512i bytes = _mm512_maskz_loadu_epi8(valid, in + i);
        const uint64_t breaks = _mm512_mask_cmpeq_epi8_mask(valid, _mm512_shuffle_epi8(breakTable, bytes), bytes);
        const uint64_t escapes = _mm512_mask_cmpeq_epi8_mask(valid, bytes, escapeChar);
        const uint64_t escaped = (escapes << 1) | uint64_t(escapePending);
        if ((escapes & escaped) | breaks) {  // both rare
            if (breaks) break;                 // a bare CR or LF: the rest byte by byte
            out = DecodeBytes(in, i, i + count, out, escapePending);  // "==": an escaped '='
            continue;
        }
        __m512i decoded = _mm512_sub_epi8(bytes, offset);
        decoded = _mm512_mask_sub_epi8(decoded, escaped, decoded, escapeOffset);
        const uint64_t keep = valid & ~escapes;
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, decoded));
        out += __builtin_popcountll(keep);
        escapePending = (escapes >> (count - 1)) & 1;
    }
    if (i < n) out = DecodeBytes(in, i, n, out, escapePending);
    out = EndLine(out, escapePending);
    return static_cast<size_t>(out - start);
}

bool Avx512Supported() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("popcnt");
}
#endif

constexpr YencKernelInfo kKernels[] = {
    {"portable", DecodePortable, AlwaysSupported},
#if defined(__x86_64__)
    {"ssse3", DecodeSsse3, Ssse3Supported},
    {"avx512vbmi2", DecodeAvx512, Avx512Supported},
#endif
};

YencLineKernel ChooseKernel() {
    YencLineKernel best = DecodePortable;
    for (const auto& kernel : kKernels)
        if (kernel.supported()) best = kernel.decode;
    return best;
}
}  // namespace

std::span<const YencKernelInfo> YencKernels() { return kKernels; }

YencLineKernel YencLineDecoder() {
    static const YencLineKernel chosen = ChooseKernel();
    return chosen;
}
