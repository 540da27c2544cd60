// What the Read Message window shows: long lines broken, a cut article ended with a note.
#include "dialogs/ViewMessageModel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/CrLfLines.h"

namespace {
// Every line the cases show must fit in kLine bytes, checked once more for each case at the end.
constexpr size_t kLine = ViewMessageModel::kLineBytes;
const std::string kNote = std::string(ViewMessageModel::kCutNote) + "\r\n";
const std::string kEuro = "\xE2\x82\xAC";  // three bytes

// Ends every line, the last one too, with CR LF, as ShownText does.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(ViewMessageModel, LongLinesAreBrokenAndACutTextEndsWithANote) {
    const std::string blanks = std::string(600, 'a') + " " + std::string(300, 'b') + " " + std::string(400, 'c');
    const std::string early = std::string(100, 'a') + " " + std::string(2000, 'b');
    // 995 ASCII bytes, then euro signs: the fourth byte past 995 would split one.
    const std::string straddling = std::string(995, 'x') + kEuro + kEuro;
    struct Case {
        const char* name;
        std::string bytes;
        bool cut;
        std::string shown;
    };
    // In "after the last blank" the line breaks just past the second blank, at 902 bytes; in
    // "early" the only blank is too near the start, so the line is cut at kLine bytes. Each \x01
    // shows as a three-byte mark, and 332 marks, 996 bytes, fill the first line.
    const Case cases[] = {
        {"short lines stay, LF becomes CR LF", "Subject: a\r\n\r\nbody\nend", false, Lines({"Subject: a", "", "body", "end"})},
        {"exactly one line's bytes", std::string(kLine, 'x') + "\r\n", false, Lines({std::string(kLine, 'x')})},
        {"no blank: broken every kLineBytes", std::string(2500, 'x') + "\r\n", false,
         Lines({std::string(kLine, 'x'), std::string(kLine, 'x'), std::string(2500 - 2 * kLine, 'x')})},
        {"after the last blank in the second half", blanks + "\r\n", false,
         Lines({std::string(600, 'a') + " " + std::string(300, 'b') + " ", std::string(400, 'c')})},
        {"a blank in the first half only", early + "\r\n", false,
         Lines({early.substr(0, kLine), early.substr(kLine, kLine), early.substr(2 * kLine)})},
        {"never inside a character", straddling + "\r\n", false,
         Lines({std::string(995, 'x'), kEuro + kEuro})},
        {"control characters count as their marks", std::string(400, '\x01') + "\r\n", false,
         Lines({[] {
                    // 332 marks for the first line.
                    std::string marks;
                    for (int i = 0; i < 332; ++i) marks += "\xE2\x90\x81";
                    return marks;
                }(),
                [] {
                    // The other 68 of the 400 control bytes go on the second line.
                    std::string marks;
                    for (int i = 0; i < 68; ++i) marks += "\xE2\x90\x81";
                    return marks;
                }()})},
        {"a cut text ends with the note", "one\r\ntwo\r\n", true, Lines({"one", "two"}) + kNote},
        {"a character cut in two is left out", "caf\xC3\xA9\r\nna\xC3\r\n", true,
         Lines({"caf\xC3\xA9", "na"}) + kNote},
        {"a byte that may start a character goes at the cut", "caf\xE9\r\n", true, Lines({"caf"}) + kNote},
        {"nothing", "", false, ""},
    };
    for (const Case& c : cases) {
        // A true `cut` means the bytes end short, so a partial last character is dropped and the
        // note is added.
        const std::string shown = ViewMessageModel::ShownText(c.bytes, c.cut);
        EXPECT_EQ(shown, c.shown) << c.name;
        // Even the note and the marks must stay within one line's bytes.
        for (std::string_view line : SplitLines(shown)) EXPECT_LE(line.size(), kLine) << c.name;
    }
}
}  // namespace
