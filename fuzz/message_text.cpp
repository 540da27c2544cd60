// The text functions of the message windows take what servers and users give: a read article's
// bytes (shown, then answered) and the editor's text (posted). Whatever comes in, the shown text
// is UTF-8 that keeps every line, a reply's headers hold no line break, and the wire form has
// CR LF line ends, dot-stuffed lines and exactly one terminator.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/ArticleText.h"
#include "dialogs/DisplayText.h"
#include "dialogs/ReplyBuilder.h"

namespace {
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

size_t Count(std::string_view text, char c) {
    size_t count = 0;
    for (char x : text) count += x == c;
    return count;
}

void CheckShown(std::string_view input, const std::string& shown) {
    Check(Count(shown, '\n') == Count(input, '\n'));
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        Check(byte != 0);
        Check(byte >= 0x20 || byte == '\t' || byte == '\n' || (byte == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n'));
        Check(byte != 0x7F && byte != 0xC0 && byte != 0xC1 && byte < 0xF5);
    }
}

void CheckWire(const std::string& wire) {
    Check(wire.size() >= 3 && wire.compare(wire.size() - 3, 3, ".\r\n") == 0);
    size_t start = 0;
    while (start < wire.size()) {
        const size_t lf = wire.find('\n', start);
        Check(lf != std::string::npos && lf > start && wire[lf - 1] == '\r');
        const std::string_view line(wire.data() + start, lf - 1 - start);
        Check(line.find('\r') == std::string_view::npos && line.find('\0') == std::string_view::npos);
        Check(line.size() <= kMaxArticleLineBytes + 1);
        if (line == ".") Check(lf + 1 == wire.size());
        start = lf + 1;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string shown = DisplayText(input);
    CheckShown(input, shown);

    const PostMessageModel reply = BuildReply(shown, "alt.test", "me@example.com");
    Check(reply.RefusedHeader().empty());
    const std::string initial = reply.InitialText();
    Check(!initial.empty());
    for (const std::string& text : {initial, std::string(input)}) {
        const ArticleTextResult article = ArticleText(text);
        if (article.error.empty()) CheckWire(article.wire);
        else Check(article.wire.empty());
    }
    return 0;
}
