#pragma once
// A read article's bytes as the text to show, in UTF-8. Articles come in any charset: a line
// that is valid UTF-8 is shown as it is, any other line as Latin-1. Nothing is cut: NUL and
// other control characters become visible marks (the Unicode control pictures, e.g. U+2400 for
// NUL), so a NUL cannot end the text early and a lone CR cannot start a new line. Tabs and the
// line ends (CR LF, LF) stay. Any thread.
#include <string>
#include <string_view>

std::string DisplayText(std::string_view bytes);
