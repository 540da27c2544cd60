#pragma once
// The Advanced page without a display: its tree of items (groups, check boxes, one radio group
// and number fields), their labels and ranges, and the values being edited. The page window
// walks Items() in order and shows each item by its kind; every edit goes through the Set...
// calls, and the window shows Value()/Text() of every item the call reports as changed.
//
// Rule: downloading by article number needs the group selected first, so ticking "Use article
// number instead of Message-Id" also ticks "Set newsgroup before download", and clearing the
// latter clears the former. It runs on every change (mouse or keyboard alike), on loading and
// again when the values are stored.
//
// Threads: the UI thread only. The model holds copies; the settings change only in Store.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options/PageRefusal.h"

struct OptionValues;

// What an item shows. The settings use groups, check boxes, one radio group and spin fields; the
// other kinds are those the tree kit offers, so the window maps every kind it may meet.
enum class AdvancedKind { Group, CheckBox, RadioGroup, Combo, Edit, Spin, Date, IpAddress, Browse };

// The setting an item edits (None for a group).
enum class AdvancedSetting {
    None,
    ShowGridLines,
    ShowIncomplete,
    UseMultiGroups,
    SocketsGracefully,
    VerifyCertificates,
    SetGroup,
    UseArticleId,
    UseThreads,
    SkipMissing,
    UseFirstServer,
    SocketTimeout,
    ConnectionRetries,
    CancelledBackInQueue,
    MaxHeaders,
    RetentionDays,
    AutoScanOnly,
    RenameExisting,
    DeleteIncomplete,
    FilenameIsSubject,
    AutoCreateDirs,
    NoAutoSubdir,
    UseLog,
    ClearLogOnExit,
};

// The largest count or time the page accepts: any product the program forms with it (seconds
// to milliseconds, days to seconds, retries times servers) stays well inside 64 bits.
inline constexpr int64_t kLargestAdvancedNumber = 999999999;

struct AdvancedItem {
    AdvancedKind kind;
    std::string_view label;
    int parent;  // the index of the group it sits in; -1 at the root
    AdvancedSetting setting;
    int64_t low = 0;   // the accepted values: a number's range, a radio group's indexes, 0 to 1
    int64_t high = 0;
    std::vector<std::string_view> choices;  // RadioGroup: its buttons, the value is the index
};

class AdvancedSettingsModel {
public:
    // The tree in display order; a group comes before its items. Every group starts expanded.
    static const std::vector<AdvancedItem>& Items();
    // The index of the item that edits `setting`.
    static size_t IndexOf(AdvancedSetting setting);
    // The message for a number outside its range: "Enter an integer between 1 and 20."
    static std::string RangeMessage(int64_t low, int64_t high);

    // Every value 0 until Load.
    AdvancedSettingsModel();

    // Takes the values from the settings members and the process-wide settings. A check box
    // shows any non-zero value ticked; a radio group out of its choices shows the first.
    void Load(const OptionValues& values);

    // Check box 1 or 0, the radio group's index, a number field's number; 0 for a group.
    int64_t Value(size_t item) const;
    // A number field's value as decimal text (what the field shows).
    std::string Text(size_t item) const;

    // The user's edits. Each returns the items whose value changed (the edited one and any the
    // rule changed with it); an edit that does not suit the item's kind changes nothing.
    std::vector<size_t> SetChecked(size_t item, bool ticked);
    std::vector<size_t> SetChoice(size_t item, int choice);
    // Typed text is read as a number: leading blanks, a sign and the leading digits ("12abc" is
    // 12; "" and "abc" are 0). The range is tested by Check, not here.
    std::vector<size_t> SetText(size_t item, std::string_view text);

    // The first number outside its range, in the order the page has always tested them
    // (threads, socket timeout, days to keep headers, retries, maximum headers), as a refusal of
    // the Advanced page focusing that item; none when all are in range.
    std::optional<PageRefusal> Check() const;

    // Writes the values into the settings, after the rule; only values that differ are written.
    // False, writing nothing, when Check refuses.
    bool Store(OptionValues& values) const;

    // True when both hold the same values (after the rule).
    bool operator==(const AdvancedSettingsModel& other) const { return values == other.values; }

private:
    std::vector<size_t> Set(size_t item, int64_t value);
    // The rule after a change of `changed` (or, with none, as on loading and storing); appends
    // what it changed.
    void KeepGroupForArticleNumbers(std::optional<size_t> changed, std::vector<size_t>& changedItems);

    std::vector<int64_t> values;  // one per item
};
