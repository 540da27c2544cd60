#pragma once
// Text from servers and files is bytes: subjects and posters are mostly UTF-8, but older posts
// carry Latin-1 (or some other single-byte set). Whatever shows or writes such text as UTF-8
// takes it through here, so that it is never blank or invalid. Pure; any thread.
#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view text);

// The text as valid UTF-8: unchanged when it is valid UTF-8 already, else every byte taken as
// a Latin-1 character.
std::string Utf8OrLatin1(std::string_view text);

// True for the bytes that continue a UTF-8 sequence (10xxxxxx): a character never starts at one.
inline bool IsUtf8ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
