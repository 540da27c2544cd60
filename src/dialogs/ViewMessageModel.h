#pragma once
// What the Read Message window shows of an article, without the window. The window's text
// control lays out a line as one paragraph, and a paragraph of many kilobytes without a blank
// keeps the window thread busy for seconds and takes far more memory than the text; so no line
// it gets is longer than kLineBytes, and no article more than kArticleCapBytes (the reader stops
// there, ArticleReader.h). Text articles are rarely longer than a few hundred kilobytes.
//
// Display-free; any thread (the fetching thread builds the text).
#include <cstddef>
#include <string>
#include <string_view>

class ViewMessageModel {
public:
    // A shown line holds at most this many bytes, so that a quoted line ("> " before it) still
    // fits the 998 bytes a posted line may hold.
    static constexpr size_t kLineBytes = 996;
    // The last line of a text cut at kArticleCapBytes.
    static constexpr const char* kCutNote = "[The article goes on: only its first 1 MiB is shown.]";

    // The article's bytes as the window shows them: DisplayText (UTF-8, control characters as
    // marks), with every line longer than kLineBytes broken into lines of at most kLineBytes
    // bytes (after the last blank of a piece when that blank lies in its second half, else
    // between two characters), CR LF at every line end. `cut`: the reading stopped at the cap,
    // the last line may have been cut inside a character (those bytes go), and kCutNote follows
    // on a line of its own.
    static std::string ShownText(std::string_view articleBytes, bool cut);
};
