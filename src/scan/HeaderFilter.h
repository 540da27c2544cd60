#pragma once
// The scan's header filter: keeps or drops an overview line by its subject and poster, either by
// a list of comma-separated words (found as substrings) or by one regular expression, ignoring
// the case of the letters A to Z. Including keeps the lines that match; excluding drops them.
//
// Threads: Prepare runs on one thread before the scan threads start; after that any number of
// threads may call Passes at once without a lock (it only reads the prepared form). Preparing
// once per scan also means a bad expression is reported once, not once per thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/RegExp.h"

struct OptionValues;

// Compiles the filter's expression as every scan uses it: lower-cased, since it is matched
// against lower-cased subjects and posters. A pattern that does not compile is reported through
// RegexpError (a log line and the box "Regular expression:<message>") and gives null. Any thread.
std::unique_ptr<CompiledRegex> CompileFilterExpression(const std::string& wordsText);

class HeaderFilter {
public:
    // Builds the prepared form from the settings m_FilterUse, m_FilterWords, m_FilterInclude and
    // m_UseRegExpFilter. Returns false only when the filter is on and its expression does not
    // compile: RegexpError has then logged the message and shown it, and Passes drops every line
    // (the scan reads nothing with such a filter).
    bool Prepare(const OptionValues& options);
    bool Prepare(int filterUse, const std::string& wordsText, int include, int useRegExp);

    bool IsOn() const { return mode != Mode::Off; }
    // Word mode: the lower-cased, trimmed words in their order. An entry may be empty; an empty
    // word is found in every text.
    const std::vector<std::string>& Words() const { return words; }

    // True when the line is kept: always while the filter is off; otherwise a line that matches
    // (subject, else poster) is kept when including and dropped when excluding.
    bool Passes(std::string_view subject, std::string_view poster) const;

private:
    enum class Mode { Off, Words, Expression, Broken };

    void IndexWords();
    bool IsHit(std::string_view subject, std::string_view poster) const;
    bool HasWord(std::string_view text) const;

    Mode mode = Mode::Off;
    bool exclude = false;
    std::vector<std::string> words;
    // Word mode's search form: the indexes of the non-empty words ordered by their first byte,
    // and for each byte the range of those that start with it.
    std::vector<uint32_t> wordsByFirstByte;
    std::array<std::pair<uint32_t, uint32_t>, 256> firstByteRange{};
    bool hasEmptyWord = false;
    std::unique_ptr<CompiledRegex> expression;
};
