#pragma once
// Text typed in an editor or read from a server arrives with CR LF, LF or lone CR line ends.
// These helpers give one convention, CR LF, and split a text into its lines.
#include <string>
#include <string_view>
#include <vector>

// Every CR LF, lone LF and lone CR becomes CR LF.
std::string ToCrLf(std::string_view text);

// The lines of a text (views into it) without their line ends; CR LF, LF and lone CR all end a
// line. A text that ends with a line end has no empty line after it; "" has no line at all.
std::vector<std::string_view> SplitLines(std::string_view text);
