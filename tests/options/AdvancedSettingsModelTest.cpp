// The Advanced page's model: its tree, the exchange with the settings, the ranges and their
// order, the typed numbers, and the rule that keeps the group selected for article numbers.
#include "options/AdvancedSettingsModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/OptionValues.h"
#include "store/OptionsFile.h"
#include "store/ProcessSettings.h"
#include "support/MemoryPasswordStore.h"
#include "support/ProcessSettingsReset.h"
#include "support/TempDataDir.h"

namespace {
using Kind = AdvancedKind;
using S = AdvancedSetting;
using Model = AdvancedSettingsModel;

// Position of a setting in Model::Items(), the index every model call takes.
size_t At(S setting) { return Model::IndexOf(setting); }

class AdvancedSettings : public ::testing::Test {
protected:
    // The tests change process-wide values such as SocketTimeout and UseLog, read with load(),
    // which outlive a test; each test holds a ProcessSettingsReset with its model.
    ProcessSettingsReset reset;
    Model model;
};

// Every setting's value, read the way the page stores them.
std::vector<int64_t> Settings(const OptionValues& values) {
    // Twenty-three values in the tree's display order, mixing OptionValues fields and process-wide
    // values; index 7 is threads, 9 the first-server choice, 10 the socket timeout, 13 maximum
    // headers and 14 days to keep headers.
    return {values.m_ShowGridLines,        ShowIncomplete.load(),   UseMultiGroups.load(),   SocketsGracefully.load(),
            VerifyCertificates.load(),     values.m_SetGroup,       values.m_UseArticleId,   values.m_UseThreads,
            values.m_SkipMissing,          values.m_UseFirstServer, SocketTimeout.load(),    values.m_ConnectionRetries,
            values.m_CancelledBackInQueue, values.m_MaxHeaders,     values.m_RetentionDays,  values.m_AutoScanOnly,
            values.m_RenameExisting,       values.m_DeleteIncomplete, values.m_FilenameIsSubject, values.m_AutoCreateDirs,
            values.m_NoAutoSubdir,         UseLog.load(),           values.m_ClearLogOnExit};
}

// Writes the same 23 positions back; the three wide numbers (timeout, maximum headers, retention
// days) take the int64 as is, every other value is narrowed to int.
void SetSettings(OptionValues& values, const std::vector<int64_t>& v) {
    values.m_ShowGridLines = static_cast<int>(v[0]);
    ShowIncomplete = static_cast<int>(v[1]);
    UseMultiGroups = static_cast<int>(v[2]);
    SocketsGracefully = static_cast<int>(v[3]);
    VerifyCertificates = static_cast<int>(v[4]);
    values.m_SetGroup = static_cast<int>(v[5]);
    values.m_UseArticleId = static_cast<int>(v[6]);
    values.m_UseThreads = static_cast<int>(v[7]);
    values.m_SkipMissing = static_cast<int>(v[8]);
    values.m_UseFirstServer = static_cast<int>(v[9]);
    SocketTimeout = v[10];
    values.m_ConnectionRetries = static_cast<int>(v[11]);
    values.m_CancelledBackInQueue = static_cast<int>(v[12]);
    values.m_MaxHeaders = v[13];
    values.m_RetentionDays = v[14];
    values.m_AutoScanOnly = static_cast<int>(v[15]);
    values.m_RenameExisting = static_cast<int>(v[16]);
    values.m_DeleteIncomplete = static_cast<int>(v[17]);
    values.m_FilenameIsSubject = static_cast<int>(v[18]);
    values.m_AutoCreateDirs = static_cast<int>(v[19]);
    values.m_NoAutoSubdir = static_cast<int>(v[20]);
    UseLog = static_cast<int>(v[21]);
    values.m_ClearLogOnExit = static_cast<int>(v[22]);
}
}  // namespace

TEST_F(AdvancedSettings, TheTreeInDisplayOrder) {
    struct Row {
        Kind kind;
        std::string_view label;
        std::string_view parent;  // "" at the root
        S setting;
        // Ranges are compared only for Spin and RadioGroup rows, so check boxes and groups carry
        // 0, 0.
        int64_t low, high;
    };
    // Upper bound of every unbounded number field; threads alone have a narrower range, 1 to 20.
    constexpr int64_t kMax = 999999999;
    const std::vector<Row> expected{
        {Kind::Group, "Appearance", "", S::None, 0, 0},
        {Kind::CheckBox, "Show gridlines", "Appearance", S::ShowGridLines, 0, 0},
        {Kind::CheckBox, "Show incomplete parts", "Appearance", S::ShowIncomplete, 0, 0},
        {Kind::CheckBox, "Use MultiGroups", "Appearance", S::UseMultiGroups, 0, 0},
        {Kind::Group, "Connection", "", S::None, 0, 0},
        {Kind::CheckBox, "Close sockets gracefully", "Connection", S::SocketsGracefully, 0, 0},
        {Kind::CheckBox, "Verify the certificates of TLS news servers", "Connection", S::VerifyCertificates, 0, 0},
        {Kind::CheckBox, "Set newsgroup before download", "Connection", S::SetGroup, 0, 0},
        {Kind::CheckBox, "Use article number instead of Message-Id", "Connection", S::UseArticleId, 0, 0},
        {Kind::Spin, "Amount of threads", "Connection", S::UseThreads, 1, 20},
        {Kind::CheckBox, "Continue after missing part", "Connection", S::SkipMissing, 0, 0},
        {Kind::RadioGroup, "Newsserver to try download first", "Connection", S::UseFirstServer, 0, 2},
        {Kind::Spin, "Socket timeout (Seconds)", "Connection", S::SocketTimeout, 0, kMax},
        {Kind::Spin, "Retries to connect to a newsserver", "Connection", S::ConnectionRetries, 0, kMax},
        {Kind::CheckBox, "Place cancelled download back in queue", "Connection", S::CancelledBackInQueue, 0, 0},
        {Kind::Group, "Scanning", "", S::None, 0, 0},
        {Kind::Spin, "Scan maximum amount of headers", "Scanning", S::MaxHeaders, 0, kMax},
        {Kind::Spin, "Days to keep headers", "Scanning", S::RetentionDays, 0, kMax},
        {Kind::CheckBox, "Only scan all newsgroups with the Autograb feature", "Scanning", S::AutoScanOnly, 0, 0},
        {Kind::Group, "Decoding", "", S::None, 0, 0},
        {Kind::CheckBox, "Smart-rename when decoded file already exists", "Decoding", S::RenameExisting, 0, 0},
        {Kind::CheckBox, "Delete erroneously decoded files", "Decoding", S::DeleteIncomplete, 0, 0},
        {Kind::CheckBox, "Use subject as filename", "Decoding", S::FilenameIsSubject, 0, 0},
        {Kind::Group, "Misc", "", S::None, 0, 0},
        {Kind::CheckBox, "Do not ask to create download directories", "Misc", S::AutoCreateDirs, 0, 0},
        {Kind::CheckBox, "Do not create subdirs for auto download directories", "Misc", S::NoAutoSubdir, 0, 0},
        {Kind::CheckBox, "Debug logging to \"log.txt\" (grows big!).", "Misc", S::UseLog, 0, 0},
        {Kind::CheckBox, "Clear log on exit", "Misc", S::ClearLogOnExit, 0, 0},
    };
    // Items is one flat list in display order; each row's parent is an index into the same list,
    // negative for a top-level group.
    const auto& items = Model::Items();
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(items[i].label, expected[i].label);
        EXPECT_EQ(items[i].setting, expected[i].setting);
        EXPECT_EQ(items[i].parent < 0 ? std::string_view() : items[static_cast<size_t>(items[i].parent)].label,
                  expected[i].parent);
        if (items[i].kind == Kind::Spin || items[i].kind == Kind::RadioGroup) {
            EXPECT_EQ(items[i].low, expected[i].low);
            EXPECT_EQ(items[i].high, expected[i].high);
        }
        // IndexOf must give back each setting's position, so At can stand for a lookup by
        // position.
        if (expected[i].setting != S::None) {
            EXPECT_EQ(Model::IndexOf(expected[i].setting), i);
        }
    }
    // The choices' order is the value stored: choosing index 2 stores 2.
    EXPECT_EQ(items[At(S::UseFirstServer)].choices,
              (std::vector<std::string_view>{"Always go to next server", "Go to first server for each part",
                                             "Go to first server for each attachment"}));
}

// Every value goes through the page and the settings file and comes back: the radio group's
// three choices, both states of every check box, and the numbers at their limits.
TEST_F(AdvancedSettings, EveryValueComesBackThroughThePageAndTheFile) {
    TempDataDir dir;
    // SaveOptionsFile writes under the data directory, so the directory is created first.
    std::filesystem::create_directories(dir.dataDir());
    MemoryPasswordStore passwords;
    // Case 0 has threads 1 and the numbers at 0, case 1 threads 20 and the other numbers at
    // 999999999, case 2 values in between; each keeps article numbers only with the group set,
    // positions 5 and 6, so the rule changes nothing.
    const std::vector<std::vector<int64_t>> cases{
        {1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0},
        {0, 1, 0, 1, 0, 1, 1, 20, 1, 1, 999999999, 999999999, 0, 999999999, 999999999, 0, 1, 0, 1, 0, 1, 0, 1},
        {1, 1, 1, 1, 1, 1, 0, 7, 1, 2, 10, 4, 1, 100000, 14, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    for (const auto& values : cases) {
        // Position 9, the first-server choice, is 0, 1 and 2 across the cases, so it tells them
        // apart.
        SCOPED_TRACE(values[9]);
        OptionValues source;
        SetSettings(source, values);
        Model page;
        page.Load(source);
        EXPECT_EQ(page.Value(At(S::UseFirstServer)), values[9]);
        OptionValues stored;
        ASSERT_TRUE(page.Store(stored));
        EXPECT_EQ(Settings(stored), values);

        std::string error;
        ASSERT_TRUE(SaveOptionsFile(SettingsFilePath(), stored, passwords, error)) << error;
        // Replacing every value with another case's, process-wide ones included, means the checks
        // below pass only if loading really restores them.
        SetSettings(stored, cases[0] == values ? cases[1] : cases[0]);  // the process-wide ones too
        OptionValues loaded;
        LoadOptionsFile(SettingsFilePath(), loaded, passwords);
        // UseLog is read back from the file with its own call.
        LoadUseLog(SettingsFilePath());
        EXPECT_EQ(Settings(loaded), values);
        Model again;
        again.Load(loaded);
        // A page loaded from the file must equal the page that produced it.
        EXPECT_TRUE(again == page);
    }
}

TEST_F(AdvancedSettings, ARadioChoiceIsStoredAsItsIndex) {
    OptionValues values;
    values.m_UseFirstServer = 2;
    model.Load(values);
    EXPECT_EQ(model.Value(At(S::UseFirstServer)), 2);
    // SetChoice returns the indices that changed; an index past the three buttons changes nothing
    // and returns an empty list.
    EXPECT_EQ(model.SetChoice(At(S::UseFirstServer), 0), std::vector<size_t>{At(S::UseFirstServer)});
    EXPECT_TRUE(model.SetChoice(At(S::UseFirstServer), 3).empty());  // no such button
    ASSERT_TRUE(model.Store(values));
    EXPECT_EQ(values.m_UseFirstServer, 0);

    // An out-of-range stored choice loads as 0 instead of being kept.
    values.m_UseFirstServer = 7;  // out of the choices: shown as the first
    model.Load(values);
    EXPECT_EQ(model.Value(At(S::UseFirstServer)), 0);
}

TEST_F(AdvancedSettings, SingleInstanceAndTheOtherSettingsPassUntouched) {
    OptionValues values;
    // These fields are not on the page; storing the page must leave them as they are.
    values.m_SingleInstance = 0;
    values.m_DownloadCounter = 77;
    values.m_ShowTips = 0;
    model.Load(values);
    model.SetChecked(At(S::ShowGridLines), true);
    ASSERT_TRUE(model.Store(values));
    EXPECT_EQ(values.m_ShowGridLines, 1);
    EXPECT_EQ(values.m_SingleInstance, 0);
    EXPECT_EQ(values.m_DownloadCounter, 77);
    EXPECT_EQ(values.m_ShowTips, 0);
}

TEST_F(AdvancedSettings, TypedNumbers) {
    OptionValues values;
    model.Load(values);
    const size_t timeout = At(S::SocketTimeout);
    const struct {
        std::string_view typed;
        int64_t value;
        bool inRange;
    } cases[] = {{"", 0, true},          {"abc", 0, true},          {"12abc", 12, true}, {" 42", 42, true},
                 {"999999999", 999999999, true}, {"1000000000", 1000000000, false}, {"99999999999", 99999999999, false},
                 {"-1", -1, false},     {"99999999999999999999999", INT64_MAX, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        model.SetText(timeout, c.typed);
        EXPECT_EQ(model.Value(timeout), c.value);
        // The text is replaced by the parsed number, so "12abc" reads back as "12" and "" as "0".
        EXPECT_EQ(model.Text(timeout), std::to_string(c.value));
        const auto refusal = model.Check();
        EXPECT_EQ(!refusal, c.inRange);
        // A refusal names the page, the item and the range in its message.
        if (refusal) {
            EXPECT_EQ(refusal->message, "Enter an integer between 0 and 999999999.");
            EXPECT_EQ(refusal->item, static_cast<int>(timeout));
            EXPECT_EQ(refusal->page, kAdvancedPage);
        }
    }
    // Text goes to number fields only.
    EXPECT_TRUE(model.SetText(At(S::ShowGridLines), "1").empty());
    // Each call returns the list of items it changed, empty when the item is of the wrong kind.
    EXPECT_TRUE(model.SetChecked(timeout, true).empty());
}

TEST_F(AdvancedSettings, ThreadsAreOneToTwenty) {
    OptionValues values;
    model.Load(values);
    const size_t threads = At(S::UseThreads);
    for (const auto& [typed, accepted] : std::vector<std::pair<std::string, bool>>{
             {"0", false}, {"1", true}, {"20", true}, {"21", false}, {"abc", false}, {"-1", false}}) {
        SCOPED_TRACE(typed);
        model.SetText(threads, typed);
        const auto refusal = model.Check();
        EXPECT_EQ(!refusal, accepted);
        if (refusal) {
            EXPECT_EQ(refusal->message, "Enter an integer between 1 and 20.");
        }
        OptionValues target;
        EXPECT_EQ(model.Store(target), accepted);
        // Store returns false on a refused page and leaves the target as built, whose threads
        // value is 8.
        EXPECT_EQ(target.m_UseThreads, accepted ? std::stoi(typed) : 8);  // a refused page writes nothing
    }
}

// Several numbers out of range: the message is the first one's in the page's order: threads,
// socket timeout, days to keep headers, retries, maximum headers.
TEST_F(AdvancedSettings, TheFirstBadNumberInCheckOrderIsReported) {
    const struct {
        std::vector<S> bad;
        S reported;
    } cases[] = {
        {{S::MaxHeaders, S::ConnectionRetries, S::RetentionDays, S::SocketTimeout, S::UseThreads}, S::UseThreads},
        {{S::MaxHeaders, S::ConnectionRetries, S::RetentionDays, S::SocketTimeout}, S::SocketTimeout},
        {{S::MaxHeaders, S::ConnectionRetries, S::RetentionDays}, S::RetentionDays},
        {{S::MaxHeaders, S::ConnectionRetries}, S::ConnectionRetries},
        {{S::MaxHeaders}, S::MaxHeaders},
    };
    for (const auto& c : cases) {
        Model page;
        page.Load(OptionValues());
        // -1 is out of range for every number field, so each listed field is bad.
        for (const S setting : c.bad) page.SetText(At(setting), "-1");
        const auto refusal = page.Check();
        ASSERT_TRUE(refusal);
        // Check runs threads, socket timeout, days to keep headers, retries, then maximum headers,
        // which is not the display order, where retries come before both header fields.
        EXPECT_EQ(refusal->item, static_cast<int>(At(c.reported)));
        EXPECT_EQ(refusal->message, c.reported == S::UseThreads ? "Enter an integer between 1 and 20."
                                                                : "Enter an integer between 0 and 999999999.");
    }
}

TEST_F(AdvancedSettings, DaysToKeepHeadersZeroIsAccepted) {
    OptionValues values;
    model.Load(values);
    // Zero is the bottom of the 0 to 999999999 range, so it is stored.
    model.SetText(At(S::RetentionDays), "0");
    ASSERT_TRUE(model.Store(values));
    EXPECT_EQ(values.m_RetentionDays, 0);
}

// Downloading by article number needs the group selected: every change keeps them together,
// whether the window saw a click or a key.
TEST_F(AdvancedSettings, ArticleNumbersNeedTheGroup) {
    const size_t group = At(S::SetGroup);
    const size_t numbers = At(S::UseArticleId);
    struct Step {
        size_t item;
        bool ticked;
        int groupAfter, numbersAfter;
    };
    const struct {
        const char* name;
        int group, numbers;
        std::vector<Step> steps;
    } cases[] = {
        {"ticking article numbers ticks both", 0, 0, {{numbers, true, 1, 1}}},
        {"clearing set group clears both", 1, 1, {{group, false, 0, 0}}},
        {"ticking set group alone", 0, 0, {{group, true, 1, 0}}},
        {"clearing article numbers alone", 1, 1, {{numbers, false, 1, 0}}},
        {"toggles in a row", 0, 0,
         {{numbers, true, 1, 1}, {group, false, 0, 0}, {group, true, 1, 0}, {numbers, true, 1, 1}, {numbers, false, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OptionValues values;
        values.m_SetGroup = c.group;
        values.m_UseArticleId = c.numbers;
        Model page;
        page.Load(values);
        for (const Step& step : c.steps) {
            // Values before the step, used to work out which items the window must be told of.
            const int groupBefore = static_cast<int>(page.Value(group));
            const int numbersBefore = static_cast<int>(page.Value(numbers));
            const std::vector<size_t> changed = page.SetChecked(step.item, step.ticked);
            EXPECT_EQ(page.Value(group), step.groupAfter);
            EXPECT_EQ(page.Value(numbers), step.numbersAfter);
            // The window is told of every item that changed, the one changed by the rule included.
            std::vector<size_t> expected;
            // Expected order: the clicked item first if its value changed, then the other item if
            // the rule changed it.
            if (step.item == group && groupBefore != step.groupAfter) expected.push_back(group);
            if (step.item == numbers && numbersBefore != step.numbersAfter) expected.push_back(numbers);
            if (step.item != group && groupBefore != step.groupAfter) expected.push_back(group);
            if (step.item != numbers && numbersBefore != step.numbersAfter) expected.push_back(numbers);
            EXPECT_EQ(changed, expected);
        }
        // Store must write the pair as the last step left it.
        ASSERT_TRUE(page.Store(values));
        EXPECT_EQ(values.m_SetGroup, c.steps.back().groupAfter);
        EXPECT_EQ(values.m_UseArticleId, c.steps.back().numbersAfter);
    }
}

// Article numbers without the group (a hand-edited file): shown and stored with the group set.
TEST_F(AdvancedSettings, ArticleNumbersWithoutTheGroupGetTheGroupOnLoadAndStore) {
    OptionValues values;
    values.m_UseArticleId = 1;
    values.m_SetGroup = 0;
    // Load applies the rule, ticking the group when article numbers are on.
    model.Load(values);
    EXPECT_EQ(model.Value(At(S::SetGroup)), 1);
    EXPECT_EQ(model.Value(At(S::UseArticleId)), 1);
    ASSERT_TRUE(model.Store(values));
    EXPECT_EQ(values.m_SetGroup, 1);
}

TEST_F(AdvancedSettings, VerifyCertificatesIsOnByDefaultAndCanBeSwitchedOff) {
    OptionValues values;
    model.Load(values);
    // With nothing set, the certificate check reads as on.
    EXPECT_EQ(model.Value(At(S::VerifyCertificates)), 1);
    model.SetChecked(At(S::VerifyCertificates), false);
    ASSERT_TRUE(model.Store(values));
    EXPECT_EQ(VerifyCertificates.load(), 0);
}
