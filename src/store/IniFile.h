#pragma once
// The settings file's text format: "[Section]" lines and "Key=Value" lines beneath them.
//
// The file is parsed once into memory and written whole. Section and key names are matched
// without regard to ASCII case; of two sections or two keys with the same name, the first wins
// and the later one is ignored. A value is the text after the first "=" up to the line end (a
// CR before the LF is dropped). Names and values are read without the blanks (spaces, tabs)
// around them, as a hand-edited "Server0 = news.example.org" means; values are not unquoted.
// Lines outside any section and lines without "=" are ignored.
//
// Not thread-safe: one thread at a time uses an IniFile.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniFile {
public:
    // The longest string value that GetString returns; longer values are cut.
    static constexpr size_t kStringLimit = 4095;

    static IniFile Parse(std::string_view text);

    // The value exactly as the line holds it, blanks included, or nullptr when the section or key
    // is missing.
    const std::string* Find(std::string_view section, std::string_view key) const;
    // The value without the blanks around it, cut to kStringLimit bytes, or `fallback` when the
    // key is missing.
    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    // The value with its blanks, cut to kStringLimit bytes, or "" when the key is missing: for a
    // value whose blanks are data (a scrambled password).
    std::string GetExactString(std::string_view section, std::string_view key) const;
    // The value read by ParseProfileInt, or `fallback` when the key is missing.
    int64_t GetInt(std::string_view section, std::string_view key, int64_t fallback) const;

    // Sets a value, adding the section (at the end of the file) and the key (at the end of its
    // section) when they are new. A value cannot hold a line break or a NUL byte: it is cut
    // before the first one. Returns false when it had to be cut.
    bool SetString(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, int64_t value);

    // The whole file as text, sections and keys in their order, lines ending in LF.
    std::string Text() const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index;  // lower-case key -> entry
    };

    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    Section& SectionFor(std::string_view name);
    // Adds a key unless the section has it already (the first of two duplicates wins).
    static void AddEntry(Section& section, std::string_view key, std::string_view value);

    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> sectionIndex;  // lower-case name -> section
};

// An integer as the settings file stores it: leading blanks, an optional sign, then the leading
// decimal digits; anything after them is ignored ("12abc" is 12), and no digits give 0. Values
// beyond the 64-bit range stop at its limits.
int64_t ParseProfileInt(std::string_view text);
