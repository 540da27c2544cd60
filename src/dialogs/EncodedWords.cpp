#include "dialogs/EncodedWords.h"

#include <openssl/evp.h>

#include <algorithm>

#include "store/Blanks.h"
#include "store/Utf8Text.h"

namespace {
// 45 bytes make 60 base64 characters: with "=?UTF-8?B?" and "?=" an encoded word of 72.
constexpr size_t kBytesPerWord = 45;

std::string EncodedWord(std::string_view bytes) {
    std::string base64(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    base64.resize(static_cast<size_t>(length));
    return "=?UTF-8?B?" + base64 + "?=";
}

// One run of words as encoded words, folded between them.
std::string EncodeRun(std::string_view run) {
    std::string encoded;
    while (!run.empty()) {
        size_t take = std::min(run.size(), kBytesPerWord);
        // Back off to the start of a character; a run of continuation bytes (not UTF-8) is cut
        // where it must be.
        size_t cut = take;
        while (cut > 0 && cut < run.size() && IsUtf8ContinuationByte(run[cut])) --cut;
        if (cut > 0) take = cut;
        if (!encoded.empty()) encoded += "\r\n ";
        encoded += EncodedWord(run.substr(0, take));
        run.remove_prefix(take);
    }
    return encoded;
}
}  // namespace

bool HasHighBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
}

std::string EncodeHeaderValue(std::string_view value) {
    if (!HasHighBytes(value)) return std::string(value);
    std::string result;
    size_t at = 0;
    while (at < value.size()) {
        if (IsBlank(value[at])) {
            result += value[at++];
            continue;
        }
        size_t wordEnd = at;
        while (wordEnd < value.size() && !IsBlank(value[wordEnd])) ++wordEnd;
        if (!HasHighBytes(value.substr(at, wordEnd - at))) {
            result.append(value, at, wordEnd - at);
            at = wordEnd;
            continue;
        }
        // The run goes on over blanks as long as the next word needs encoding too: blanks
        // between two encoded words would be dropped by the reader, so they go inside.
        size_t runEnd = wordEnd;
        for (;;) {
            size_t next = runEnd;
            while (next < value.size() && IsBlank(value[next])) ++next;
            size_t nextEnd = next;
            while (nextEnd < value.size() && !IsBlank(value[nextEnd])) ++nextEnd;
            if (next == runEnd || nextEnd == next || !HasHighBytes(value.substr(next, nextEnd - next))) break;
            runEnd = nextEnd;
        }
        result += EncodeRun(value.substr(at, runEnd - at));
        at = runEnd;
    }
    return result;
}
