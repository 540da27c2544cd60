#pragma once
// The window placement as the settings file keeps it: the 44-byte record (eleven 32-bit fields,
// little-endian, in WindowPlacement's order) written as 88 capital letters. Each byte becomes two
// letters, "A" plus its low four bits, then "A" plus its high four bits.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/OptionValues.h"

inline constexpr size_t kPlacementBytes = 44;

// A byte block as letter pairs ("A" to "P", low half first).
std::string EncodeLetterPairs(std::span<const uint8_t> bytes);
// The bytes of a letter-pair text; nullopt when the text is empty, has an odd length or holds a
// letter outside "A" to "P".
std::optional<std::vector<uint8_t>> DecodeLetterPairs(std::string_view letters);

// The 88 letters of a placement; the length field is written as 44 whatever it holds.
std::string EncodePlacement(const WindowPlacement& placement);
// The placement of exactly 88 letters "A" to "P"; nullopt for any other text.
std::optional<WindowPlacement> DecodePlacement(std::string_view letters);
