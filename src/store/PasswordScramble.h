#pragma once
// How a news server's password is kept in the settings file when no keyring takes it: every byte
// shifted by one fixed constant. This hides a password from a glance over the file and nothing
// more; the file's mode (0600) is what protects it.
//
// The constant is chosen so that only three control characters (0x10, 0x1A and 0x1D) scramble
// into a byte that cannot stand in a line of the file (NUL, LF, CR); every printable character
// and every byte of a UTF-8 text scrambles into a byte that can.
#include <string>
#include <string_view>

inline constexpr unsigned char kPasswordScramble = 0xF0;

// Adds the constant to each byte (modulo 256).
std::string ScramblePassword(std::string_view password);
// Subtracts the constant from each byte (modulo 256).
std::string UnscramblePassword(std::string_view scrambled);
// False when a byte of the password would scramble into NUL, LF or CR. The entry of a password
// refuses such a password.
bool CanScramblePassword(std::string_view password);
