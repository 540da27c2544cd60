/*
 * Scrambles and unscrambles by one byte-wise shift, and unscrambling adds the constant's
 * complement so both wrap modulo 256. For example, "A" (0x41) plus 0xF0 gives 0x31, and 0x31 plus
 * 0x10 gives 0x41 back.
 */
#include "store/PasswordScramble.h"

namespace {
std::string Shift(std::string_view text, unsigned char amount) {
    std::string shifted(text);
    for (char& c : shifted) c = static_cast<char>(static_cast<unsigned char>(c) + amount);
    return shifted;
}
}  // namespace

std::string ScramblePassword(std::string_view password) { return Shift(password, kPasswordScramble); }

std::string UnscramblePassword(std::string_view scrambled) {
    return Shift(scrambled, static_cast<unsigned char>(256 - kPasswordScramble));
}

bool CanScramblePassword(std::string_view password) {
    // Checks the scrambled bytes rather than the password's, since only those go into the file.
    for (const char c : ScramblePassword(password))
        if (c == '\0' || c == '\n' || c == '\r') return false;
    return true;
}
