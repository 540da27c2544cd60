#include "scan/HeaderFilter.h"

#include <algorithm>

#include "store/AsciiLower.h"
#include "store/Log.h"
#include "store/OptionValues.h"

namespace {

// True when text starts with word (lower-case) once A to Z of text are lower-cased.
bool StartsWithWord(std::string_view text, const std::string& word) {
    if (word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (LowerAsciiLetter(text[i]) != word[i]) return false;
    return true;
}

// The words of a comma-separated text: empty pieces give no word; each piece loses its leading
// blanks and its trailing blanks and control characters, and is lower-cased (a piece of blanks
// becomes the empty word). Bytes above 127 are letters, never trimmed.
std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view piece = text.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty()) continue;
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && static_cast<unsigned char>(piece.back()) <= 32) piece.remove_suffix(1);
        std::string word = LowerAscii(piece);
        Log("filter: -%s-\n", word.c_str());
        words.push_back(std::move(word));
    }
    Log("Filter tokenised!\n");
    return words;
}

// Per-thread buffers for the lower-cased subject and poster, so that a test allocates nothing.
thread_local std::string loweredSubject;
thread_local std::string loweredPoster;

}  // namespace

std::unique_ptr<CompiledRegex> CompileFilterExpression(const std::string& wordsText) {
    RegErrorHook = RegexpError;
    return RegCompile(LowerAscii(wordsText).c_str());
}

bool HeaderFilter::Prepare(const OptionValues& options) {
    return Prepare(options.m_FilterUse, options.m_FilterWords, options.m_FilterInclude, options.m_UseRegExpFilter);
}

bool HeaderFilter::Prepare(int filterUse, const std::string& wordsText, int include, int useRegExp) {
    words.clear();
    IndexWords();
    expression.reset();
    exclude = include != 0;
    mode = Mode::Off;
    if (!filterUse) return true;

    Log("Filter: %s\n", wordsText.c_str());
    if (!useRegExp) {
        words = SplitWords(wordsText);
        IndexWords();
        mode = Mode::Words;
        return true;
    }
    expression = CompileFilterExpression(wordsText);
    mode = expression ? Mode::Expression : Mode::Broken;
    return expression != nullptr;
}

void HeaderFilter::IndexWords() {
    wordsByFirstByte.clear();
    firstByteRange.fill({0, 0});
    hasEmptyWord = false;
    for (uint32_t i = 0; i < words.size(); ++i) {
        if (words[i].empty())
            hasEmptyWord = true;
        else
            wordsByFirstByte.push_back(i);
    }
    auto firstByte = [this](uint32_t word) { return static_cast<unsigned char>(words[word][0]); };
    std::stable_sort(wordsByFirstByte.begin(), wordsByFirstByte.end(),
                     [&](uint32_t a, uint32_t b) { return firstByte(a) < firstByte(b); });
    for (uint32_t k = 0; k < wordsByFirstByte.size(); ++k) {
        auto& range = firstByteRange[firstByte(wordsByFirstByte[k])];
        if (range.first == range.second) range.first = k;
        range.second = k + 1;
    }
}

bool HeaderFilter::Passes(std::string_view subject, std::string_view poster) const {
    switch (mode) {
    case Mode::Off:
        return true;
    case Mode::Broken:
        return false;
    default:
        return IsHit(subject, poster) != exclude;
    }
}

bool HeaderFilter::IsHit(std::string_view subject, std::string_view poster) const {
    if (mode == Mode::Words) {
        // Any word in the subject, else any in the poster: the same as the word-by-word order,
        // since only whether some word is found counts. An empty word is in every text.
        return hasEmptyWord || HasWord(subject) || HasWord(poster);
    }
    LowerAsciiInto(loweredSubject, subject);
    if (RegExecute(expression.get(), loweredSubject.c_str())) return true;
    LowerAsciiInto(loweredPoster, poster);
    return RegExecute(expression.get(), loweredPoster.c_str()) != 0;
}

// One pass over the text, lower-casing as it goes: at each position only the words that start
// with that position's byte are compared.
bool HeaderFilter::HasWord(std::string_view text) const {
    for (size_t at = 0; at < text.size(); ++at) {
        const auto [begin, end] = firstByteRange[static_cast<unsigned char>(LowerAsciiLetter(text[at]))];
        for (uint32_t k = begin; k < end; ++k)
            if (StartsWithWord(text.substr(at), words[wordsByFirstByte[k]])) return true;
    }
    return false;
}
