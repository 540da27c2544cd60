/*
 * Holds the Advanced page's values as one integer per tree item and moves them between the page
 * and the settings. MakeItems builds the tree once. BindingOf maps each setting item to either a
 * member of OptionValues or a process-wide atomic, which Read and Write reach alike. Load fills
 * the values as the controls show them, SetChecked, SetChoice and SetText change one value and
 * return the indexes that changed, Check refuses a number out of its range, and Store writes back
 * only what differs. KeepGroupForArticleNumbers runs after each change and on Load and Store, so
 * that article numbers are not kept on without Set newsgroup.
 */
#include "options/AdvancedSettingsModel.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "store/IniFile.h"
#include "store/OptionValues.h"
#include "store/ProcessSettings.h"
#include "store/SlotSwitches.h"

namespace {
using Kind = AdvancedKind;
using S = AdvancedSetting;

// Builds the tree in display order; each group call returns the index its items name as parent.
class TreeBuilder {
public:
    // A group has no setting and the range 0..0, and a check box ranges over 0..1. A number's
    // range defaults to 0..kLargestAdvancedNumber.
    int Group(std::string_view label, int parent = -1) { return Add({Kind::Group, label, parent, S::None, 0, 0, {}}); }
    void Check(std::string_view label, int parent, S setting) { Add({Kind::CheckBox, label, parent, setting, 0, 1, {}}); }
    void Number(std::string_view label, int parent, S setting, int64_t low = 0, int64_t high = kLargestAdvancedNumber) {
        Add({Kind::Spin, label, parent, setting, low, high, {}});
    }
    void Radio(std::string_view label, int parent, S setting, std::vector<std::string_view> choices) {
        // The choice index is the value, so three choices give the range 0..2.
        const auto last = static_cast<int64_t>(choices.size()) - 1;
        Add({Kind::RadioGroup, label, parent, setting, 0, last, std::move(choices)});
    }
    // Leaves the builder empty, so it is called once, after the last item.
    std::vector<AdvancedItem> Take() { return std::move(items); }

private:
    int Add(AdvancedItem item) {
        items.push_back(std::move(item));
        // The index of the item just added, which later items use as their parent.
        return static_cast<int>(items.size()) - 1;
    }
    std::vector<AdvancedItem> items;
};

std::vector<AdvancedItem> MakeItems() {
    TreeBuilder tree;
    const int appearance = tree.Group("Appearance");
    tree.Check("Show gridlines", appearance, S::ShowGridLines);
    tree.Check("Show incomplete parts", appearance, S::ShowIncomplete);
    tree.Check("Use MultiGroups", appearance, S::UseMultiGroups);

    const int connection = tree.Group("Connection");
    tree.Check("Close sockets gracefully", connection, S::SocketsGracefully);
    tree.Check("Verify the certificates of TLS news servers", connection, S::VerifyCertificates);
    tree.Check("Set newsgroup before download", connection, S::SetGroup);
    tree.Check("Use article number instead of Message-Id", connection, S::UseArticleId);
    tree.Number("Amount of threads", connection, S::UseThreads, 1, kSlotCount);
    tree.Check("Continue after missing part", connection, S::SkipMissing);
    tree.Radio("Newsserver to try download first", connection, S::UseFirstServer,
               {"Always go to next server", "Go to first server for each part", "Go to first server for each attachment"});
    tree.Number("Socket timeout (Seconds)", connection, S::SocketTimeout);
    tree.Number("Retries to connect to a newsserver", connection, S::ConnectionRetries);
    tree.Check("Place cancelled download back in queue", connection, S::CancelledBackInQueue);

    const int scanning = tree.Group("Scanning");
    tree.Number("Scan maximum amount of headers", scanning, S::MaxHeaders);
    tree.Number("Days to keep headers", scanning, S::RetentionDays);
    tree.Check("Only scan all newsgroups with the Autograb feature", scanning, S::AutoScanOnly);

    const int decoding = tree.Group("Decoding");
    tree.Check("Smart-rename when decoded file already exists", decoding, S::RenameExisting);
    tree.Check("Delete erroneously decoded files", decoding, S::DeleteIncomplete);
    tree.Check("Use subject as filename", decoding, S::FilenameIsSubject);

    const int misc = tree.Group("Misc");
    tree.Check("Do not ask to create download directories", misc, S::AutoCreateDirs);
    tree.Check("Do not create subdirs for auto download directories", misc, S::NoAutoSubdir);
    tree.Check("Debug logging to \"log.txt\" (grows big!).", misc, S::UseLog);
    tree.Check("Clear log on exit", misc, S::ClearLogOnExit);
    return tree.Take();
}

// The numbers in the order their ranges are tested.
constexpr std::array kCheckOrder{S::UseThreads, S::SocketTimeout, S::RetentionDays, S::ConnectionRetries, S::MaxHeaders};

// Where a setting lives: a member of the settings, or a process-wide value.
struct Binding {
    // BindingOf sets at most one of these; with none set, Read gives 0 and Write does nothing.
    int OptionValues::*plain = nullptr;
    int64_t OptionValues::*wide = nullptr;
    std::atomic<int>* shared = nullptr;
    std::atomic<int64_t>* sharedWide = nullptr;
};

Binding BindingOf(S setting) {
    using V = OptionValues;
    switch (setting) {
    case S::ShowGridLines: return {&V::m_ShowGridLines};
    case S::ShowIncomplete: return {.shared = &ShowIncomplete};
    case S::UseMultiGroups: return {.shared = &UseMultiGroups};
    case S::SocketsGracefully: return {.shared = &SocketsGracefully};
    case S::VerifyCertificates: return {.shared = &VerifyCertificates};
    case S::SetGroup: return {&V::m_SetGroup};
    case S::UseArticleId: return {&V::m_UseArticleId};
    case S::UseThreads: return {&V::m_UseThreads};
    case S::SkipMissing: return {&V::m_SkipMissing};
    case S::UseFirstServer: return {&V::m_UseFirstServer};
    // SocketTimeout is the only 64-bit process-wide value; MaxHeaders and RetentionDays are the
    // 64-bit members.
    case S::SocketTimeout: return {.sharedWide = &SocketTimeout};
    case S::ConnectionRetries: return {&V::m_ConnectionRetries};
    case S::CancelledBackInQueue: return {&V::m_CancelledBackInQueue};
    case S::MaxHeaders: return {.wide = &V::m_MaxHeaders};
    case S::RetentionDays: return {.wide = &V::m_RetentionDays};
    case S::AutoScanOnly: return {&V::m_AutoScanOnly};
    case S::RenameExisting: return {&V::m_RenameExisting};
    case S::DeleteIncomplete: return {&V::m_DeleteIncomplete};
    case S::FilenameIsSubject: return {&V::m_FilenameIsSubject};
    case S::AutoCreateDirs: return {&V::m_AutoCreateDirs};
    case S::NoAutoSubdir: return {&V::m_NoAutoSubdir};
    case S::UseLog: return {.shared = &UseLog};
    case S::ClearLogOnExit: return {&V::m_ClearLogOnExit};
    // Group items carry S::None and get no binding.
    case S::None: break;
    }
    return {};
}

int64_t Read(const OptionValues& values, const Binding& binding) {
    if (binding.plain) return values.*binding.plain;
    if (binding.wide) return values.*binding.wide;
    if (binding.shared) return binding.shared->load();
    if (binding.sharedWide) return binding.sharedWide->load();
    return 0;
}

// `value` has passed its item's range, so it fits the narrower members.
void Write(OptionValues& values, const Binding& binding, int64_t value) {
    if (binding.plain) values.*binding.plain = static_cast<int>(value);
    if (binding.wide) values.*binding.wide = value;
    if (binding.shared) binding.shared->store(static_cast<int>(value));
    if (binding.sharedWide) binding.sharedWide->store(value);
}

// A setting's value as its item shows it.
int64_t Shown(const AdvancedItem& item, int64_t value) {
    switch (item.kind) {
    case Kind::CheckBox: return value != 0 ? 1 : 0;
    // A stored choice out of range shows as the first choice, 0.
    case Kind::RadioGroup: return value >= item.low && value <= item.high ? value : item.low;
    default: return value;
    }
}
}  // namespace

const std::vector<AdvancedItem>& AdvancedSettingsModel::Items() {
    // Built on the first call; a function-local static is initialised once, even with concurrent
    // callers.
    static const std::vector<AdvancedItem> items = MakeItems();
    return items;
}

size_t AdvancedSettingsModel::IndexOf(AdvancedSetting setting) {
    const auto& items = Items();
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const AdvancedItem& item) { return item.setting == setting; });
    // Gives the first item with that setting, or items.size() when there is none.
    return static_cast<size_t>(found - items.begin());
}

std::string AdvancedSettingsModel::RangeMessage(int64_t low, int64_t high) {
    return "Enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".";
}

// Group items keep the value 0 throughout.
AdvancedSettingsModel::AdvancedSettingsModel() : values(Items().size(), 0) {}

void AdvancedSettingsModel::Load(const OptionValues& settings) {
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].setting != S::None) values[i] = Shown(items[i], Read(settings, BindingOf(items[i].setting)));
    std::vector<size_t> ignored;
    // Run with no changed item, the rule ticks Set newsgroup when the settings have article
    // numbers on and Set newsgroup off; the list of changed items is not needed here.
    KeepGroupForArticleNumbers(std::nullopt, ignored);
}

int64_t AdvancedSettingsModel::Value(size_t item) const { return item < values.size() ? values[item] : 0; }

std::string AdvancedSettingsModel::Text(size_t item) const { return std::to_string(Value(item)); }

std::vector<size_t> AdvancedSettingsModel::SetChecked(size_t item, bool ticked) {
    // An index out of range or an item of another kind changes nothing and returns an empty list.
    if (item >= values.size() || Items()[item].kind != Kind::CheckBox) return {};
    return Set(item, ticked ? 1 : 0);
}

std::vector<size_t> AdvancedSettingsModel::SetChoice(size_t item, int choice) {
    if (item >= values.size() || Items()[item].kind != Kind::RadioGroup) return {};
    const AdvancedItem& group = Items()[item];
    // A choice outside low..high is refused with no change.
    if (choice < group.low || choice > group.high) return {};
    return Set(item, choice);
}

std::vector<size_t> AdvancedSettingsModel::SetText(size_t item, std::string_view text) {
    if (item >= values.size() || Items()[item].kind != Kind::Spin) return {};
    // No range test here: a typed number out of range is kept, and Check refuses it later with the
    // item's range.
    return Set(item, ParseProfileInt(text));
}

std::vector<size_t> AdvancedSettingsModel::Set(size_t item, int64_t value) {
    std::vector<size_t> changed;
    // An equal value adds nothing to the list, but the article-number rule still runs.
    if (values[item] != value) {
        values[item] = value;
        changed.push_back(item);
    }
    KeepGroupForArticleNumbers(item, changed);
    return changed;
}

void AdvancedSettingsModel::KeepGroupForArticleNumbers(std::optional<size_t> changed, std::vector<size_t>& changedItems) {
    const size_t setGroup = IndexOf(S::SetGroup);
    const size_t articleNumbers = IndexOf(S::UseArticleId);
    // There is nothing to keep unless article numbers are on and Set newsgroup is off.
    if (!values[articleNumbers] || values[setGroup]) return;
    // Only clearing "Set newsgroup" takes the article numbers away; anything else keeps them and
    // selects the group.
    const size_t cleared = changed == setGroup ? articleNumbers : setGroup;
    // Example: with article numbers at 1 and Set newsgroup just cleared to 0, article numbers
    // becomes 0; ticking article numbers while Set newsgroup is 0 ticks Set newsgroup instead. The
    // item reset is appended after any item that Set recorded.
    values[cleared] = cleared == setGroup ? 1 : 0;
    changedItems.push_back(cleared);
}

std::optional<PageRefusal> AdvancedSettingsModel::Check() const {
    for (const S setting : kCheckOrder) {
        const size_t item = IndexOf(setting);
        const AdvancedItem& number = Items()[item];
        // The refusal names the page, a message with the range, and the index of the item out of
        // range.
        if (values[item] < number.low || values[item] > number.high)
            return PageRefusal{kAdvancedPage, RangeMessage(number.low, number.high), static_cast<int>(item)};
    }
    return std::nullopt;
}

bool AdvancedSettingsModel::Store(OptionValues& settings) const {
    // Nothing is written while any number is out of range.
    if (Check()) return false;
    // The rule is applied to a copy, so a const Store writes a consistent pair without changing
    // the page's own values.
    AdvancedSettingsModel stored = *this;
    std::vector<size_t> ignored;
    stored.KeepGroupForArticleNumbers(std::nullopt, ignored);
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].setting == S::None) continue;
        const Binding binding = BindingOf(items[i].setting);
        // Unchanged values are left alone: workers may be reading them.
        if (Shown(items[i], Read(settings, binding)) != stored.values[i]) Write(settings, binding, stored.values[i]);
    }
    return true;
}
