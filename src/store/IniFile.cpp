/*
 * Parses settings text into ordered sections, each an ordered list of key/value entries, and
 * writes them back with Text. Two maps keyed by the ASCII-lower-cased name, sectionIndex and each
 * section's index, hold vector positions: lookups ignore case, while the vectors keep the file
 * order and the first spelling. Parse and SetString add through SectionFor and AddEntry, which
 * keep the maps and vectors in step. The getters reach values through Find. Integers are read by
 * ParseProfileInt and written as decimal text through SetString.
 */
#include "store/IniFile.h"

#include <algorithm>
#include <limits>

#include "store/AsciiLower.h"
#include "store/Blanks.h"

namespace {
// The part of a value that can stand in one line of the file.
std::string_view StorablePart(std::string_view value) {
    // The set holds CR, LF and NUL; the explicit length 3 is what keeps the NUL in it. With none
    // of them, npos keeps the whole value, and "ab\ncd" keeps "ab".
    return value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
}
}  // namespace

int64_t ParseProfileInt(std::string_view text) {
    size_t position = 0;
    while (position < text.size() && IsBlank(text[position])) ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    // Accumulate as a negative number so that the 64-bit minimum can be read too.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        const int digit = text[position] - '0';
        // Division truncates toward zero, which rounds negatives up, so this bound holds exactly
        // when value * 10 - digit would still be at least kMin. Below it the result saturates, and
        // the remaining digits are skipped.
        if (value < (kMin + digit) / 10) {
            value = kMin;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    // "+12" accumulates -12 and returns 12. "9223372036854775808" or any larger number reaches
    // kMin and becomes the maximum, while "-9223372036854775808" returns kMin itself.
    return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile file;
    Section* current = nullptr;  // null: outside any section, or in a repeated one
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack an LF; then the whole rest is consumed and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view content = TrimBlanks(line);
        if (!content.empty() && content.front() == '[') {
            // Without ']', npos - 1 makes substr take the rest of the line, so "[Abc" names "Abc".
            const std::string_view name = TrimBlanks(content.substr(1, content.find(']') - 1));
            // A repeated header leaves current null, so its key lines are skipped and the first
            // section wins.
            current = file.FindSection(name) ? nullptr : &file.SectionFor(name);
            continue;
        }
        // The key is cut from the untrimmed line. The value keeps its blanks, which GetExactString
        // returns and GetString trims.
        const size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        AddEntry(*current, TrimBlanks(line.substr(0, equals)), line.substr(equals + 1));
    }
    return file;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    const auto found = sectionIndex.find(LowerAscii(name));
    // The pointer is into sections, so a later SectionFor that adds a section invalidates it.
    return found == sectionIndex.end() ? nullptr : &sections[found->second];
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->FindSection(name);
}

IniFile::Section& IniFile::SectionFor(std::string_view name) {
    if (Section* existing = FindSection(name)) return *existing;
    // The position is taken before push_back, so it is the new section's index.
    sectionIndex.emplace(LowerAscii(name), sections.size());
    sections.push_back(Section{std::string(name), {}, {}});
    return sections.back();
}

void IniFile::AddEntry(Section& section, std::string_view key, std::string_view value) {
    // emplace fails on a key already present in any case, leaving the first entry and its value
    // untouched.
    if (!section.index.emplace(LowerAscii(key), section.entries.size()).second) return;
    section.entries.push_back(Entry{std::string(key), std::string(value)});
}

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (!found) return nullptr;
    const auto entry = found->index.find(LowerAscii(key));
    return entry == found->index.end() ? nullptr : &found->entries[entry->second].value;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view fallback) const {
    const std::string* value = Find(section, key);
    if (!value) return std::string(fallback);
    // Trimming comes before the cut, so the limit counts the trimmed bytes: a 5000-byte value
    // returns 4095.
    return std::string(TrimBlanks(*value).substr(0, kStringLimit));
}

std::string IniFile::GetExactString(std::string_view section, std::string_view key) const {
    const std::string* value = Find(section, key);
    return value ? value->substr(0, kStringLimit) : std::string();
}

int64_t IniFile::GetInt(std::string_view section, std::string_view key, int64_t fallback) const {
    const std::string* value = Find(section, key);
    return value ? ParseProfileInt(*value) : fallback;
}

bool IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view storable = StorablePart(value);
    Section& target = SectionFor(section);
    const auto entry = target.index.find(LowerAscii(key));
    // An existing key keeps its position and first spelling; only the value changes.
    if (entry != target.index.end())
        target.entries[entry->second].value = storable;
    else
        AddEntry(target, key, storable);
    // "a\nb" stores "a" and returns false.
    return storable.size() == value.size();
}

void IniFile::SetInt(std::string_view section, std::string_view key, int64_t value) {
    SetString(section, key, std::to_string(value));
}

std::string IniFile::Text() const {
    std::string text;
    for (const Section& section : sections) {
        // Each section writes at least its header, so every later section is preceded by one blank
        // line.
        if (!text.empty()) text += '\n';  // a blank line between sections, for the human reader
        text += '[';
        text += section.name;
        text += "]\n";
        for (const Entry& entry : section.entries) {
            text += entry.key;
            text += '=';
            text += entry.value;
            text += '\n';
        }
    }
    return text;
}
