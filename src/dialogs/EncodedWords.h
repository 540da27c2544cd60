#pragma once
// Header values travel as ASCII. A value with bytes above 127 (the editor's text is UTF-8) goes
// out with those words as MIME encoded words ("=?UTF-8?B?...?="), which readers turn back
// into the text.
#include <string>
#include <string_view>

// The value with every run of blank-separated words that hold a byte above 127 replaced by
// encoded words (each at most 75 characters, never splitting a UTF-8 character). A run that
// needs several encoded words is folded: they are joined by CR LF and a blank, and a reader
// joins them back without the blank. ASCII words, addresses in angle brackets among them,
// stay as they are; an ASCII value is returned unchanged.
std::string EncodeHeaderValue(std::string_view value);

bool HasHighBytes(std::string_view text);
