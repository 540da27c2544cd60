/*
 * Checks ArticleText, which turns an editor's text into the form sent to a news server. Line ends
 * become CR LF, a leading dot is doubled and the ".\r\n" terminator is added. A non-ASCII body
 * gets MIME headers, and non-ASCII header values become encoded words. Each test compares the
 * error and wire fields of the result. DecodeWord reverses one encoded word with OpenSSL's base64
 * decoder, so that folding is checked independently of the encoder.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "dialogs/ArticleText.h"
#include "dialogs/EncodedWords.h"

namespace {
// Three header lines already in CR LF form; most cases append the empty separator line and a body,
// so only the body's treatment differs between them.
const std::string kHead = "Newsgroups: alt.test\r\nFrom: a@example.com\r\nSubject: s\r\n";

TEST(ArticleText, LineEndsBecomeCrLfAndDotsAreDoubled) {
    struct Case {
        const char* name;
        std::string text;
        std::string wire;
    };
    // Each case's name is streamed into the failure message, so a mismatch says which line-end or
    // dot rule broke.
    const Case cases[] = {
        {"CR LF", kHead + "\r\nbody\r\n", kHead + "\r\nbody\r\n.\r\n"},
        {"LF", "Newsgroups: alt.test\nFrom: a@example.com\nSubject: s\n\nbody\n", kHead + "\r\nbody\r\n.\r\n"},
        {"CR", "Newsgroups: alt.test\rFrom: a@example.com\rSubject: s\r\rbody\r", kHead + "\r\nbody\r\n.\r\n"},
        {"mixed", kHead + "\nA\rB\r\nC\n", kHead + "\r\nA\r\nB\r\nC\r\n.\r\n"},
        {"no final line end", kHead + "\r\nlast", kHead + "\r\nlast\r\n.\r\n"},
        {"a final empty line is the user's", kHead + "\r\nlast\r\n\r\n", kHead + "\r\nlast\r\n\r\n.\r\n"},
        {"dot lines", kHead + "\r\n.\r\n..\r\n.x\r\n.sig\r\nx.\r\n",
         kHead + "\r\n..\r\n...\r\n..x\r\n..sig\r\nx.\r\n.\r\n"},
        {"no body", kHead, kHead + ".\r\n"},
    };
    for (const Case& c : cases) {
        const ArticleTextResult result = ArticleText(c.text);
        EXPECT_EQ(result.error, "") << c.name;
        EXPECT_EQ(result.wire, c.wire) << c.name;
    }
}

TEST(ArticleText, ANonAsciiBodyGetsTheCharsetHeadersOnce) {
    // The three MIME lines are inserted after the existing headers and before the empty line, not
    // at the top.
    const ArticleTextResult result = ArticleText(kHead + "\r\ncaf\xC3\xA9\r\n");
    EXPECT_EQ(result.wire, kHead +
                               "MIME-Version: 1.0\r\n"
                               "Content-Type: text/plain; charset=UTF-8\r\n"
                               "Content-Transfer-Encoding: 8bit\r\n"
                               "\r\ncaf\xC3\xA9\r\n.\r\n");
    // Posting the same text twice does not stack them: each comes from the text, not the last post.
    EXPECT_EQ(ArticleText(kHead + "\r\ncaf\xC3\xA9\r\n").wire, result.wire);

    // Headers typed by the user win: none is added twice, nothing over a typed Content-Type.
    const std::string mime = kHead + "mime-version: 1.0\r\n\r\nx\xC3\xA9\r\n";
    // The lowercase "mime-version" is recognised as present, so only the two missing headers are
    // appended after it.
    EXPECT_EQ(ArticleText(mime).wire, kHead +
                                          "mime-version: 1.0\r\n"
                                          "Content-Type: text/plain; charset=UTF-8\r\n"
                                          "Content-Transfer-Encoding: 8bit\r\n"
                                          "\r\nx\xC3\xA9\r\n.\r\n");
    const std::string typed = kHead + "Content-Type: text/plain; charset=ISO-8859-1\r\n\r\nx\xE9\r\n";
    // A typed Content-Type stops all additions, even though the body byte is not valid UTF-8.
    EXPECT_EQ(ArticleText(typed).wire, typed + ".\r\n");
    // An ASCII body needs nothing; a header line in the body is body.
    const std::string ascii = kHead + "\r\nContent-Type: x\r\n";
    EXPECT_EQ(ArticleText(ascii).wire, ascii + ".\r\n");
}

// Returns "<bad>" for a word not framed by "=?UTF-8?B?" and "?=", or whose base64 does not decode.
std::string DecodeWord(const std::string& word) {
    const std::string prefix = "=?UTF-8?B?";
    if (word.rfind(prefix, 0) != 0 || word.size() < prefix.size() + 2 || word.substr(word.size() - 2) != "?=") return "<bad>";
    const std::string base64 = word.substr(prefix.size(), word.size() - prefix.size() - 2);
    // Decoded bytes are never more than the base64 characters, so this buffer is large enough
    // before trimming.
    std::string bytes(base64.size(), '\0');
    // EVP_DecodeBlock counts every 4-character group as 3 bytes, padding included, so the '='
    // padding is counted and subtracted below. For example, an 8-character body ending in one '='
    // returns 6, and 5 bytes are kept.
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    if (length < 0) return "<bad>";
    size_t padding = 0;
    for (size_t i = base64.size(); i > 0 && base64[i - 1] == '='; --i) ++padding;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

// Only the non-ASCII words are encoded; "Re:", "time" and the address in angle brackets stay as
// typed, and the two adjacent non-ASCII name words form one encoded word.
TEST(ArticleText, NonAsciiHeaderValuesGoAsEncodedWords) {
    const ArticleTextResult result =
        ArticleText("Newsgroups: alt.test\r\nFrom: J\xC3\xB6rg M\xC3\xBCller <jm@example.com>\r\nSubject: Re: caf\xC3\xA9 time\r\n\r\nx\r\n");
    EXPECT_EQ(result.wire,
              "Newsgroups: alt.test\r\n"
              "From: =?UTF-8?B?SsO2cmcgTcO8bGxlcg==?= <jm@example.com>\r\n"
              "Subject: Re: =?UTF-8?B?Y2Fmw6k=?= time\r\n"
              "\r\nx\r\n.\r\n");
}

TEST(ArticleText, ALongNonAsciiSubjectIsFoldedIntoWholeCharacters) {
    std::string subject;
    for (int i = 0; i < 100; ++i) subject += "\xC3\xA9";  // 100 x e-acute, no blank
    // 200 bytes of UTF-8 cannot fit in one encoded word, so the value must come back as several
    // folded words.
    const std::string wire = ArticleText("Subject: " + subject + "\r\n\r\nx\r\n").wire;
    ASSERT_EQ(wire.rfind("Subject: =?UTF-8?B?", 0), 0u) << wire;
    // 9 is the length of "Subject: "; the header value ends at the empty separator line.
    const std::string header = wire.substr(9, wire.find("\r\n\r\n") - 9);
    std::string decoded;
    size_t start = 0;
    for (;;) {
        // Each fold is CR LF followed by a space; the text between two folds is exactly one
        // encoded word.
        const size_t fold = header.find("\r\n ", start);
        const std::string word = header.substr(start, fold == std::string::npos ? std::string::npos : fold - start);
        // 75 characters is the encoded-word limit of RFC 2047.
        EXPECT_LE(word.size(), 75u);
        const std::string bytes = DecodeWord(word);
        ASSERT_NE(bytes, "<bad>") << word;
        // Every character here is two bytes, so an odd byte count in any word means a character
        // was cut at a fold.
        ASSERT_EQ(bytes.size() % 2, 0u) << "a character was split";
        decoded += bytes;
        if (fold == std::string::npos) break;
        // Skips the three bytes of "\r\n " to the start of the next word.
        start = fold + 3;
    }
    EXPECT_EQ(decoded, subject);
}

TEST(ArticleText, NulAndOverlongLinesAreRefusedNamingTheLine) {
    // 998 bytes, not counting CR LF, is the longest line accepted; it passes through unchanged.
    const std::string line998(998, 'a');
    EXPECT_EQ(ArticleText(kHead + "\r\n" + line998 + "\r\n").error, "");
    EXPECT_EQ(ArticleText(kHead + "\r\n" + line998 + "\r\n").wire, kHead + "\r\n" + line998 + "\r\n.\r\n");

    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {kHead + "\r\nfirst\r\n" + std::string(999, 'b') + "\r\n",
         "Line 6 is 999 bytes long; a line may hold at most 998 bytes."},
        {kHead + "\n" + std::string("a\0b", 3) + "\n", "Line 5 holds a NUL character, which cannot be posted."},
        {"Subject: " + std::string(980, 'x') + " \xC3\xA9" + "\r\n\r\nx\r\n",
         "Line 1 is too long once its non-ASCII words are encoded; a line may hold at most 998 bytes."},
    };
    for (const Case& c : cases) {
        const ArticleTextResult result = ArticleText(c.text);
        EXPECT_EQ(result.error, c.error);
        // A refusal never comes with partial output.
        EXPECT_EQ(result.wire, "");
    }
}

TEST(EncodedWords, AsciiStaysAndBlanksBetweenEncodedWordsGoInside) {
    // Angle brackets and parentheses are plain ASCII and pass unchanged.
    EXPECT_EQ(EncodeHeaderValue("plain <a@b> (x)"), "plain <a@b> (x)");
    // Two neighbouring non-ASCII words are one run: the blank between them survives decoding.
    const std::string encoded = EncodeHeaderValue("a \xC3\xA9 \xC3\xA8 b");
    EXPECT_EQ(encoded, "a =?UTF-8?B?w6kgw6g=?= b");
    // The blank was encoded inside the word, so it is part of the decoded bytes rather than
    // whitespace between two words.
    EXPECT_EQ(DecodeWord("=?UTF-8?B?w6kgw6g=?="), "\xC3\xA9 \xC3\xA8");
}
}  // namespace
