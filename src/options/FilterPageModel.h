#pragma once
// The Filters page without a display: the header filter that every scan applies (on or off,
// the words or one regular expression, include or exclude), its texts, and the check that keeps
// the page from being left while the expression would not compile.
//
// Threads: the UI thread only. The model holds copies; the settings change only in Store.
#include <optional>
#include <string>

#include "options/PageRefusal.h"

struct OptionValues;

class FilterPageModel {
public:
    static constexpr const char* kTitle = "Filters";
    static constexpr const char* kUseFilterText = "Use Filter";
    static constexpr const char* kIncludeText = "Include";
    static constexpr const char* kExcludeText = "Exclude";
    static constexpr const char* kRegularExpressionText = "Regular expression";
    static constexpr const char* kHelpText =
        "You can select a filter here.\n"
        "In a scan session only headers (the subject of a message, sender) that contain the selected words will be "
        "included or excluded. F.e.:\n"
        "\n"
        "jpg, gif, mpg, screenshot\n"
        "\n"
        "Words are comma separated and case insensitive.";
    static constexpr const char* kRegularExpressionHelpText =
        "You can also select 'Regular expression' to use standard regexps.";
    // The words are kept as one line of the settings file.
    static constexpr const char* kMultiLineMessage =
        "The filter words must be a single line of text, without line breaks.";

    // The include choice: the radio button that is chosen.
    static constexpr int kInclude = 0;
    static constexpr int kExclude = 1;

    // Any include value but 0 shows Exclude, as the scan treats it.
    void Load(const OptionValues& values);

    // The words, the include choice and "Regular expression" can be changed only while the
    // filter is on.
    bool ControlsEnabled() const { return use != 0; }

    // Refuses words holding CR, LF or NUL. While "Regular expression" is ticked (whether the
    // filter is on or not), also refuses words that do not compile, as typed or as the scan
    // compiles them (lower-cased): "[Z-a]" is a range as typed but not as "[z-a]". The engine's
    // report has then told the user (its box "Regular expression:<message>" and a log line), so
    // that refusal carries no message of its own. Empty words are accepted.
    std::optional<PageRefusal> Check() const;

    // Writes the four settings; only those that show differently.
    void Store(OptionValues& values) const;
    bool operator==(const FilterPageModel&) const = default;

    int use = 0;                // "Use Filter": 0 or 1
    std::string words;
    int include = kInclude;     // kInclude or kExclude
    int regularExpression = 0;  // "Regular expression": 0 or 1
};
