#include "store/OptionsFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "store/AtomicFile.h"
#include "store/DataDir.h"
#include "store/IniFile.h"
#include "store/Log.h"
#include "store/MessageSink.h"
#include "store/PlacementCodec.h"
#include "store/ProcessSettings.h"
#include "store/ReadWholeFile.h"
#include "store/SettingsLists.h"

namespace {
// The range that a value read from the file is kept in.
struct Range {
    int64_t low;
    int64_t high;
};
constexpr Range kInt32{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
constexpr Range kInt64{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
constexpr Range kCount{0, 999999999};     // the largest number the Options accept
constexpr Range kSlots{1, kSlotCount};
constexpr Range kFirstServer{0, 2};       // the three choices of the Options
constexpr Range kPixels{16, 8192};        // a column or pane stays visible and on a screen
constexpr Range kNotNegative{0, std::numeric_limits<int64_t>::max()};

template <class T>
constexpr Range FullRange() {
    return sizeof(T) > 4 ? kInt64 : kInt32;
}

// The plain type of a value that may be held in an atomic.
template <class T>
struct ValueOf {
    using type = T;
};
template <class T>
struct ValueOf<std::atomic<T>> {
    using type = T;
};

int64_t Clamp(int64_t value, Range range) { return std::clamp(value, range.low, range.high); }

// Reads each setting into `values`. Keys that the file lacks take the default, which
// is the value a new OptionValues holds.
class SettingsReader {
public:
    SettingsReader(const IniFile& file, OptionValues& target) : ini(file), values(target) {}

    template <class T, class Value = typename ValueOf<T>::type>
    void Int(const char* section, const char* key, T OptionValues::*member, Range range = FullRange<Value>()) {
        values.*member = static_cast<Value>(Clamp(ini.GetInt(section, key, defaults.*member), range));
    }
    template <class T>
    void Int(const char* section, const char* key, std::atomic<T>& global, T fallback, Range range = FullRange<T>()) {
        global = static_cast<T>(Clamp(ini.GetInt(section, key, fallback), range));
    }
    // A value read at start-up before the rest; a load leaves it alone.
    void StartupInt(const char*, const char*, std::atomic<int>&) {}
    void ReadOnlyInt(const char* section, const char* key, int OptionValues::*member) { Int(section, key, member); }
    void String(const char* section, const char* key, std::string OptionValues::*member) {
        values.*member = ini.GetString(section, key, defaults.*member);
    }
    // Keys prefix0, prefix1, ... one per element of the (fixed-size) list.
    template <class List>
    void IntList(const char* section, const char* prefix, List OptionValues::*member, Range range = kInt32) {
        auto& list = values.*member;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string key = prefix + std::to_string(i);
            list[i] = static_cast<int>(Clamp(ini.GetInt(section, key, (defaults.*member)[i]), range));
        }
    }
    // [UseThreads] Thread0 to Thread19; missing keys leave the slot switched on.
    void SlotSwitchList() {
        for (int i = 0; i < kSlotCount; ++i)
            values.m_slotEnabled[i] = static_cast<int>(Clamp(ini.GetInt("UseThreads", "Thread" + std::to_string(i), 1), kInt32));
    }
    void Speed() {
        Int("Speed", "Val", &OptionValues::m_speedVal, kNotNegative);
        Log("ThreadSpeed=%lld\n", static_cast<long long>(values.m_speedVal));
        // The speed bar shows the loaded value and the limit starts from it.
        values.m_speedLimit = values.m_speedVal;
        Int("Speed", "Use", &OptionValues::m_speedUse);
    }
    void Placement() {
        const std::string* letters = ini.Find("Window", "Placement");
        values.m_pWindowPlacement = letters ? DecodePlacement(*letters) : std::nullopt;
    }

private:
    const IniFile& ini;
    OptionValues& values;
    const OptionValues defaults;
};

class SettingsWriter {
public:
    SettingsWriter(IniFile& file, const OptionValues& source) : ini(file), values(source) {}

    template <class T>
    void Int(const char* section, const char* key, T OptionValues::*member, Range = {}) {
        ini.SetInt(section, key, static_cast<typename ValueOf<T>::type>(values.*member));
    }
    template <class T>
    void Int(const char* section, const char* key, std::atomic<T>& global, T, Range = {}) {
        ini.SetInt(section, key, global.load());
    }
    void StartupInt(const char* section, const char* key, std::atomic<int>& global) {
        ini.SetInt(section, key, global.load());
    }
    // Read once, never written: the key disappears at the first save.
    void ReadOnlyInt(const char*, const char*, int OptionValues::*) {}
    void String(const char* section, const char* key, std::string OptionValues::*member) {
        ini.SetString(section, key, values.*member);
    }
    template <class List>
    void IntList(const char* section, const char* prefix, List OptionValues::*member, Range = {}) {
        const auto& list = values.*member;
        for (size_t i = 0; i < list.size(); ++i) ini.SetInt(section, prefix + std::to_string(i), list[i]);
    }
    void SlotSwitchList() {
        for (int i = 0; i < kSlotCount; ++i)
            ini.SetInt("UseThreads", "Thread" + std::to_string(i), values.m_slotEnabled[i].load());
    }
    // The limit in force is saved: the number the user last put into the speed bar.
    void Speed() {
        Int("Speed", "Use", &OptionValues::m_speedUse);
        ini.SetInt("Speed", "Val", values.m_speedLimit.load());
    }
    void Placement() {
        if (values.m_pWindowPlacement) ini.SetString("Window", "Placement", EncodePlacement(*values.m_pWindowPlacement));
    }

private:
    IniFile& ini;
    const OptionValues& values;
};

// Every setting besides the two lists, in the order the file holds them. One list serves both
// directions, so a key cannot be read under one name and written under another.
template <class Io>
void ExchangeSettings(Io& io) {
    using V = OptionValues;
    io.SlotSwitchList();
    io.String("UserInfo", "Name", &V::m_UserInfoName);
    io.Int("Filter", "Use", &V::m_FilterUse);
    io.String("Filter", "Words", &V::m_FilterWords);
    io.Int("Filter", "Include", &V::m_FilterInclude);

    io.Int("Advanced", "ShowIncomplete", ShowIncomplete, kDefaultShowIncomplete);
    io.Int("Advanced", "FilenameIsSubject", &V::m_FilenameIsSubject);
    io.Int("Advanced", "ShowGridLines", &V::m_ShowGridLines);
    io.Int("Advanced", "AutoScanOnly", &V::m_AutoScanOnly);
    io.Int("Advanced", "DeleteIncomplete", &V::m_DeleteIncomplete);
    io.Int("Advanced", "RenameExisting", &V::m_RenameExisting);
    io.String("Advanced", "BaseDir", &V::m_BaseDir);
    io.Int("Advanced", "SocketTimeout", SocketTimeout, kDefaultSocketTimeout, kCount);
    io.Int("Advanced", "SocketsGracefully", SocketsGracefully, kDefaultSocketsGracefully);
    // 0 retries is one attempt: the connect always makes one.
    io.Int("Advanced", "ConnectionRetries", &V::m_ConnectionRetries, kCount);
    io.Int("Advanced", "MaxHeaders", &V::m_MaxHeaders, kCount);
    io.Int("Advanced", "UseRegExpFilter", &V::m_UseRegExpFilter);
    io.Int("Advanced", "AutoCreateDirs", &V::m_AutoCreateDirs);
    io.Int("Advanced", "NoAutoSubdir", &V::m_NoAutoSubdir);
    io.Int("Advanced", "ClearLogOnExit", &V::m_ClearLogOnExit);
    io.Int("Advanced", "UseFirstServer", &V::m_UseFirstServer, kFirstServer);
    io.Int("Advanced", "CancelledBackInQueue", &V::m_CancelledBackInQueue);
    io.Int("Advanced", "SetGroup", &V::m_SetGroup);
    io.Int("Advanced", "UseArticleId", &V::m_UseArticleId);
    io.Int("Advanced", "SkipMissing", &V::m_SkipMissing);
    io.Int("Advanced", "SingleInstance", &V::m_SingleInstance);
    io.Int("Advanced", "ShowTips", &V::m_ShowTips);
    io.Int("Advanced", "TipFilePos", &V::m_TipFilePos, kNotNegative);
    io.Int("Advanced", "UseThreads", &V::m_UseThreads, kSlots);
    io.StartupInt("Advanced", "UseLog", UseLog);
    io.Int("Advanced", "DownloadCounter", &V::m_DownloadCounter);
    io.Int("Advanced", "VerifyCertificates", VerifyCertificates, kDefaultVerifyCertificates);
    io.ReadOnlyInt("Advanced", "LastSort", &V::m_LastSort);

    io.Speed();

    io.Int("Toolbars", "Toolbar", &V::m_Toolbar);
    io.Int("Toolbars", "Statusbar", &V::m_Statusbar);
    io.Int("Toolbars", "Speedbar", &V::m_Speedbar);
    io.Int("Toolbars", "Threadbar", &V::m_Threadbar);
    io.Int("Toolbars", "Groupsbar", &V::m_Groupsbar);

    io.Int("Advanced", "RetentionDays", &V::m_RetentionDays, kCount);
    io.Int("Advanced", "UseMultiGroups", UseMultiGroups, kDefaultUseMultiGroups);

    io.Placement();
    io.IntList("Window", "ViewColumn", &V::m_viewColumnWidths, kPixels);
    io.IntList("Window", "GroupsColumn", &V::m_groupsColumnWidths, kPixels);
    io.Int("Window", "GroupsHeight", &V::m_GroupsHeight, kPixels);
}

IniFile ReadSettings(const std::string& path) {
    std::string text;
    if (const int failure = ReadWholeFile(path, text)) {
        ShowMessage(MessageKind::Warning, "Cannot read the settings file " + path + ": " + std::strerror(failure) +
                                              ". The program starts with its default settings.");
    }
    return IniFile::Parse(text);
}
}  // namespace

std::string SettingsFilePath() { return GetDataDir() + "Morlavintex.ini"; }

void LoadUseLog(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);  // unreadable: the load of the settings says so
    UseLog = static_cast<int>(Clamp(IniFile::Parse(text).GetInt("Advanced", "UseLog", kDefaultUseLog), kInt32));
}

void LoadOptionsFile(const std::string& path, OptionValues& values, PasswordStore& passwords) {
    const IniFile ini = ReadSettings(path);
    ReadGroups(ini, values);
    ReadServers(ini, values, passwords);
    SettingsReader reader(ini, values);
    ExchangeSettings(reader);
}

bool SaveOptionsFile(const std::string& path, OptionValues& values, PasswordStore& passwords, std::string& error) {
    IniFile ini;
    WriteGroups(ini, values);
    std::vector<PasswordKey> saved = WriteServers(ini, values, passwords);
    SettingsWriter writer(ini, values);
    ExchangeSettings(writer);
    if (!CreateDirectories(ParentFolder(path), 0700)) {
        error = "Cannot create the folder " + ParentFolder(path);
        return false;
    }
    if (!WriteFileAtomically(path, ini.Text(), S_IRUSR | S_IWUSR, error)) return false;
    // Only now: while the old file stays, the passwords it names must stay in the store.
    ForgetStalePasswords(values, passwords, std::move(saved));
    return true;
}
