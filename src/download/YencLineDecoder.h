#pragma once
// The inner loop of the yEnc decoder: the data bytes of one line (after the dot-stuffing
// check) to decoded bytes. Each byte is taken minus 42, modulo 256; '=' escapes the byte after
// it, which is taken minus 64 first; a '=' that ends the line stands for an escaped NUL (the
// byte 150) and nothing past the line is read. A bare CR or LF is not data (yEnc always escapes
// those bytes): it is dropped, as if the line did not hold it.
//
// Several paths are built in: a portable one (eight bytes at a time in a 64-bit word) and
// SIMD ones for x86-64 CPUs that have them. YencLineDecoder() picks the fastest this CPU runs,
// once; every path gives the same bytes. Safe to call from any thread.
#include <cstddef>
#include <span>

// Decodes n bytes at in into out and returns the number of bytes written (at most n). out must
// have room for n + kYencOutputSlack bytes: the SIMD paths store whole blocks.
using YencLineKernel = size_t (*)(const char* in, size_t n, char* out);
inline constexpr size_t kYencOutputSlack = 64;

struct YencKernelInfo {
    const char* name;
    YencLineKernel decode;
    bool (*supported)();  // whether this CPU runs it
};

// Every path built into the program, the portable one first.
std::span<const YencKernelInfo> YencKernels();
// The fastest path this CPU runs.
YencLineKernel YencLineDecoder();
