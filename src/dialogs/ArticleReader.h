#pragma once
// Reads an article's lines after its 220 reply, up to the "." line. The caller's thread; the
// stream is the caller's.
#include <cstddef>
#include <string>

class skstream;

// The most of an article that Read Message reads and shows (see ViewMessageModel.h).
inline constexpr size_t kArticleCapBytes = size_t{1} << 20;  // 1 MiB

struct ArticleRead {
    enum class End {
        Complete,  // the "." line came
        Broken,    // the connection ended (closed, timed out, cut short) before it
        TooLarge,  // the text would pass the cap: reading stopped there
    };
    End end = End::Broken;
    // The lines as they were written: a doubled leading dot is undone ("..x" is ".x"), only a
    // line's last CR is removed, each line ends in CR LF. Broken keeps what came (a last line
    // without LF included); TooLarge keeps the lines that fit under the cap and the start of the
    // line that passed it, up to the cap (CR LF included).
    std::string text;
};

// The terminator is a line that is "." with or without CR. Lines of any length are read whole.
// After TooLarge the stream is left failed, so that closing it sends nothing more.
ArticleRead ReadArticleText(skstream& stream, size_t capBytes = kArticleCapBytes);
