#pragma once
// Subjects and posters as binary groups carry them, for benchmarks: built from pieces by a fixed
// pseudo-random sequence and cut or padded to the given length. The same seed always gives the
// same texts. Free of any test framework.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SampleHeaders {
public:
    explicit SampleHeaders(uint32_t seed) : state(seed) {}

    std::string Subject(size_t length);
    std::string Poster(size_t length);

private:
    std::string Build(const char* const* pieces, size_t count, size_t length);
    uint32_t Next();

    uint32_t state;
};

// `count` subjects of `length` bytes (seed 7), lower-cased in A to Z when asked, as the header
// filter and Find match them.
std::vector<std::string> SampleSubjects(size_t count, size_t length, bool lowerCase);
