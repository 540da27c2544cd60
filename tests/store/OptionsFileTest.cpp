/*
 * Checks SaveOptionsFile and LoadOptionsFile, which write an OptionValues together with
 * process-wide settings such as ShowIncomplete and SocketTimeout to the settings file and read
 * them back. It also checks LoadUseLog, which reads only the UseLog key. Server passwords go
 * through the password store passed to both calls, keyed by host, port and user; when that store
 * is unavailable, they are written scrambled into the file instead. Each test gets a fresh
 * temporary data directory, an in-memory store and the process-wide settings at their defaults.
 * The written file is inspected through IniFile and, for key order, through KeysOf.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "store/IniFile.h"
#include "store/Log.h"
#include "store/OptionsFile.h"
#include "store/PasswordScramble.h"
#include "store/PlacementCodec.h"
#include "store/ProcessSettings.h"
#include "support/MemoryPasswordStore.h"
#include "support/MessageCapture.h"
#include "support/ProcessSettingsReset.h"
#include "support/TempDataDir.h"

namespace {
class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir.dataDir()); }

    std::string Path() const { return SettingsFilePath(); }
    std::string Text() const { return ReadFile(Path()); }
    IniFile Written() const { return IniFile::Parse(Text()); }

    // An ASSERT inside this helper returns only from the helper, so a test using it goes on after
    // a failed save with the failure recorded. The streamed error text shows why the save failed.
    void Save(OptionValues& values) {
        std::string error;
        ASSERT_TRUE(SaveOptionsFile(Path(), values, passwords, error)) << error;
    }
    void Load(OptionValues& values) { LoadOptionsFile(Path(), values, passwords); }
    void LoadText(const std::string& text, OptionValues& values) {
        ASSERT_TRUE(WriteFile(Path(), text));
        Load(values);
    }

    // Port 119, TLS off and the server enabled are what a test gets unless it passes other values.
    static Newsserver Server(const std::string& host, const std::string& user, const std::string& password,
                             int32_t port = 119, int32_t ssl = 0, int32_t disabled = 0) {
        Newsserver server;
        server.host = host;
        server.user = user;
        server.password = password;
        server.port = port;
        server.ssl = ssl;
        server.disabled = disabled;
        return server;
    }
    static std::shared_ptr<Group> MakeGroup(const std::string& name, const std::string& dir, int64_t lastScanned,
                                            const std::string& sortColumn, int32_t sortDirection) {
        auto group = std::make_shared<Group>();
        group->SetName(name);
        group->SetDownloadDir(dir);
        group->lastscanned = lastScanned;
        group->SetSortColumn(sortColumn);
        group->sortDirection = sortDirection;
        return group;
    }
    // Two active servers and a disabled TLS server with an empty password.
    static void SetThreeServers(OptionValues& values) {
        // Only the first server has a password: the second has neither user nor password, and the
        // disabled one has an empty password. That is why a save of these servers leaves exactly
        // one entry in the store.
        values.SetServers({Server("news.example.net", "alice", "s3cret pass"), Server("10.0.0.2", "", "", 8119)});
        values.m_disabledServers = {Server("secure.example.org", "bob", "", 563, 1, 1)};
    }

    ProcessSettingsReset reset;  // the process-wide settings go back to their defaults
    TempDataDir dir;
    MemoryPasswordStore passwords;
};

// All six fields must match, the password included, so a round trip that loses a password fails
// here.
bool SameServer(const Newsserver& a, const Newsserver& b) {
    return a.host == b.host && a.user == b.user && a.password == b.password && a.port == b.port && a.ssl == b.ssl &&
           a.disabled == b.disabled;
}

// The keys of one section of the written file, in file order.
std::vector<std::string> KeysOf(const std::string& text, const std::string& section) {
    std::vector<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        // A header line switches the walk in or out of the section, matching only the exact
        // "[Section]" form the writer uses. Each later line with '=' adds the text before its
        // first '=', in file order.
        if (!line.empty() && line[0] == '[') inside = line == "[" + section + "]";
        else if (inside && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}
}  // namespace

TEST_F(OptionsFile, MissingFileGivesTheDefaults) {
    // Both settings start away from their defaults. The checks below then show that a load with no
    // file puts process-wide settings back to their defaults, ShowIncomplete to 1 and
    // SocketTimeout to 10.
    ShowIncomplete = 0;
    SocketTimeout = 99;
    OptionValues values;
    Load(values);
    EXPECT_TRUE(values.Servers()->empty());
    EXPECT_TRUE(values.m_disabledServers.empty());
    EXPECT_TRUE(values.m_subscribedGroups.empty());
    EXPECT_EQ(values.m_UseThreads, 8);
    EXPECT_EQ(values.m_ConnectionRetries, 4);
    EXPECT_EQ(values.m_MaxHeaders, 100000);
    EXPECT_EQ(values.m_speedVal, 50);
    EXPECT_EQ(values.m_slotEnabled[19], 1);
    EXPECT_EQ(values.m_viewColumnWidths, (std::vector<int>{450, 200, 70, 70, 50, 150}));
    EXPECT_FALSE(values.m_pWindowPlacement.has_value());
    EXPECT_EQ(ShowIncomplete, 1);
    EXPECT_EQ(SocketTimeout, 10);
    EXPECT_EQ(VerifyCertificates, 1);
}

TEST_F(OptionsFile, ServersAndGroupsRoundTrip) {
    OptionValues saved;
    SetThreeServers(saved);
    saved.m_subscribedGroups = {MakeGroup("alt.binaries.test", "/home/u/dl/test", 5000000000, "poster", 0),
                                MakeGroup("alt.binaries.misc", "", 0, "", 1)};
    Save(saved);

    const IniFile file = Written();
    // Active servers are written with no Disabled key. The disabled server follows them as
    // Server2, carrying Disabled=1, its TLS flag and its port.
    EXPECT_EQ(file.Find("Newsservers", "Server0Disabled"), nullptr);
    EXPECT_EQ(file.Find("Newsservers", "Server1Disabled"), nullptr);
    EXPECT_EQ(file.GetString("Newsservers", "Server2"), "secure.example.org");
    EXPECT_EQ(file.GetInt("Newsservers", "Server2Disabled", 0), 1);
    EXPECT_EQ(file.GetInt("Newsservers", "Server2SSL", 0), 1);
    EXPECT_EQ(file.GetInt("Newsservers", "Server2Port", 0), 563);
    EXPECT_EQ(KeysOf(Text(), "Newsservers")[0], "Server0");
    // A last-scanned number beyond 32 bits is written as its full decimal value.
    EXPECT_EQ(file.GetString("Groups", "GroupLastScanned0"), "5000000000");

    OptionValues loaded;
    // The load splits the numbered servers back into the active and disabled lists by their
    // Disabled key, keeping the order within each list.
    Load(loaded);
    const auto active = loaded.Servers();
    ASSERT_EQ(active->size(), 2u);
    EXPECT_TRUE(SameServer((*active)[0], (*saved.Servers())[0]));
    EXPECT_TRUE(SameServer((*active)[1], (*saved.Servers())[1]));
    ASSERT_EQ(loaded.m_disabledServers.size(), 1u);
    EXPECT_TRUE(SameServer(loaded.m_disabledServers[0], saved.m_disabledServers[0]));
    ASSERT_EQ(loaded.m_subscribedGroups.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Group& a = *loaded.m_subscribedGroups[i];
        const Group& b = *saved.m_subscribedGroups[i];
        EXPECT_EQ(a.Name(), b.Name());
        EXPECT_EQ(a.DownloadDir(), b.DownloadDir());
        EXPECT_EQ(a.lastscanned, b.lastscanned);
        EXPECT_EQ(a.SortColumn(), b.SortColumn());
        EXPECT_EQ(a.sortDirection, b.sortDirection);
    }
}

TEST_F(OptionsFile, EverySettingRoundTripsInTheFileOrder) {
    OptionValues saved;
    // Almost every field is moved off its default, so a value lost on either the save or the load
    // shows up below.
    saved.m_slotEnabled[3] = 0;
    saved.m_slotEnabled[19] = 0;
    saved.m_UserInfoName = "Poster Name";
    saved.m_FilterUse = 1;
    saved.m_FilterWords = "^(sample|proof) .*[0-9]+$";
    saved.m_FilterInclude = 1;
    saved.m_FilenameIsSubject = 1;
    saved.m_ShowGridLines = 1;
    saved.m_AutoScanOnly = 1;
    saved.m_DeleteIncomplete = 1;
    saved.m_RenameExisting = 1;
    saved.m_BaseDir = "/home/u/Downloads/news";
    saved.m_ConnectionRetries = 9;
    saved.m_MaxHeaders = 250000;
    saved.m_UseRegExpFilter = 1;
    saved.m_AutoCreateDirs = 0;
    saved.m_NoAutoSubdir = 1;
    saved.m_ClearLogOnExit = 1;
    saved.m_UseFirstServer = 2;
    saved.m_CancelledBackInQueue = 1;
    saved.m_SetGroup = 1;
    saved.m_UseArticleId = 1;
    saved.m_SkipMissing = 0;
    saved.m_SingleInstance = 0;
    saved.m_ShowTips = 0;
    saved.m_TipFilePos = 3000000000;
    saved.m_UseThreads = 20;
    saved.m_DownloadCounter = 42;
    saved.m_RetentionDays = 365;
    saved.m_speedUse = 1;
    saved.m_speedLimit = 640;
    saved.m_Toolbar = 0;
    saved.m_Statusbar = 0;
    saved.m_Speedbar = 0;
    saved.m_Threadbar = 0;
    saved.m_Groupsbar = 0;
    saved.m_viewColumnWidths = {500, 210, 71, 72, 51, 151};
    saved.m_groupsColumnWidths = {201, 251, 202};
    saved.m_GroupsHeight = 333;
    WindowPlacement placement;
    placement.showCmd = 1;
    placement.right = 1200;
    placement.bottom = 800;
    saved.m_pWindowPlacement = placement;
    ShowIncomplete = 0;
    UseMultiGroups = 0;
    SocketTimeout = 120;
    SocketsGracefully = 0;
    UseLog = 1;
    VerifyCertificates = 0;
    Save(saved);
    // UseLog is set only for the save to record. It is cleared and the log closed right after, and
    // the file still says 1, as checked below.
    UseLog = 0;
    CloseLog();

    const std::string text = Text();
    const std::vector<std::string> sections = {"[Groups]",   "[Newsservers]", "[UseThreads]", "[UserInfo]", "[Filter]",
                                               "[Advanced]", "[Speed]",       "[Toolbars]",   "[Window]"};
    size_t previous = 0;
    for (const auto& section : sections) {
        const size_t at = text.find(section);
        if (at == std::string::npos) continue;  // no groups or servers: those sections are absent
        EXPECT_GE(at, previous) << section;
        previous = at;
    }
    // The process-wide settings (ShowIncomplete, SocketTimeout, SocketsGracefully, UseLog,
    // VerifyCertificates, UseMultiGroups) are written among the OptionValues fields in this fixed
    // order, which the writer must keep.
    EXPECT_EQ(KeysOf(text, "Advanced"),
              (std::vector<std::string>{"ShowIncomplete", "FilenameIsSubject", "ShowGridLines", "AutoScanOnly",
                                        "DeleteIncomplete", "RenameExisting", "BaseDir", "SocketTimeout",
                                        "SocketsGracefully", "ConnectionRetries", "MaxHeaders", "UseRegExpFilter",
                                        "AutoCreateDirs", "NoAutoSubdir", "ClearLogOnExit", "UseFirstServer",
                                        "CancelledBackInQueue", "SetGroup", "UseArticleId", "SkipMissing",
                                        "SingleInstance", "ShowTips", "TipFilePos", "UseThreads", "UseLog",
                                        "DownloadCounter", "VerifyCertificates", "RetentionDays", "UseMultiGroups"}));
    EXPECT_EQ(KeysOf(text, "Speed"), (std::vector<std::string>{"Use", "Val"}));
    EXPECT_EQ(KeysOf(text, "Toolbars"),
              (std::vector<std::string>{"Toolbar", "Statusbar", "Speedbar", "Threadbar", "Groupsbar"}));
    EXPECT_EQ(KeysOf(text, "Window")[0], "Placement");
    EXPECT_EQ(KeysOf(text, "Window").back(), "GroupsHeight");
    EXPECT_EQ(Written().GetInt("Advanced", "UseLog", 0), 1);

    TearDown();  // the process-wide settings back to their defaults, so the load must set them
    OptionValues loaded;
    Load(loaded);
    for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(loaded.m_slotEnabled[i], saved.m_slotEnabled[i]) << i;
    EXPECT_EQ(loaded.m_UserInfoName, saved.m_UserInfoName);
    EXPECT_EQ(loaded.m_FilterUse, 1);
    EXPECT_EQ(loaded.m_FilterWords, saved.m_FilterWords);
    EXPECT_EQ(loaded.m_FilterInclude, 1);
    EXPECT_EQ(loaded.m_FilenameIsSubject, 1);
    EXPECT_EQ(loaded.m_ShowGridLines, 1);
    EXPECT_EQ(loaded.m_AutoScanOnly, 1);
    EXPECT_EQ(loaded.m_DeleteIncomplete, 1);
    EXPECT_EQ(loaded.m_RenameExisting, 1);
    EXPECT_EQ(loaded.m_BaseDir, saved.m_BaseDir);
    EXPECT_EQ(loaded.m_ConnectionRetries, 9);
    EXPECT_EQ(loaded.m_MaxHeaders, 250000);
    EXPECT_EQ(loaded.m_UseRegExpFilter, 1);
    EXPECT_EQ(loaded.m_AutoCreateDirs, 0);
    EXPECT_EQ(loaded.m_NoAutoSubdir, 1);
    EXPECT_EQ(loaded.m_ClearLogOnExit, 1);
    EXPECT_EQ(loaded.m_UseFirstServer, 2);
    EXPECT_EQ(loaded.m_CancelledBackInQueue, 1);
    EXPECT_EQ(loaded.m_SetGroup, 1);
    EXPECT_EQ(loaded.m_UseArticleId, 1);
    EXPECT_EQ(loaded.m_SkipMissing, 0);
    EXPECT_EQ(loaded.m_SingleInstance, 0);
    EXPECT_EQ(loaded.m_ShowTips, 0);
    EXPECT_EQ(loaded.m_TipFilePos, 3000000000);
    EXPECT_EQ(loaded.m_UseThreads, 20);
    EXPECT_EQ(loaded.m_DownloadCounter, 42);
    EXPECT_EQ(loaded.m_RetentionDays, 365);
    EXPECT_EQ(loaded.m_speedUse, 1);
    // The single Val key feeds both m_speedVal and m_speedLimit on load.
    EXPECT_EQ(loaded.m_speedVal, 640);
    EXPECT_EQ(loaded.m_speedLimit, 640);
    EXPECT_EQ(loaded.m_Toolbar, 0);
    EXPECT_EQ(loaded.m_Statusbar, 0);
    EXPECT_EQ(loaded.m_Speedbar, 0);
    EXPECT_EQ(loaded.m_Threadbar, 0);
    EXPECT_EQ(loaded.m_Groupsbar, 0);
    EXPECT_EQ(loaded.m_viewColumnWidths, saved.m_viewColumnWidths);
    EXPECT_EQ(loaded.m_groupsColumnWidths, saved.m_groupsColumnWidths);
    EXPECT_EQ(loaded.m_GroupsHeight, 333);
    ASSERT_TRUE(loaded.m_pWindowPlacement.has_value());
    EXPECT_EQ(loaded.m_pWindowPlacement->right, 1200);
    EXPECT_EQ(loaded.m_pWindowPlacement->length, 44);
    EXPECT_EQ(ShowIncomplete, 0);
    EXPECT_EQ(UseMultiGroups, 0);
    EXPECT_EQ(SocketTimeout, 120);
    EXPECT_EQ(SocketsGracefully, 0);
    EXPECT_EQ(VerifyCertificates, 0);
    EXPECT_EQ(UseLog, 0) << "UseLog is read at start-up, not by the settings load";
    // LoadUseLog reads just that key from the same file and sets the process-wide UseLog.
    LoadUseLog(Path());
    EXPECT_EQ(UseLog, 1);
}

TEST_F(OptionsFile, AGapInTheNumberingEndsTheList) {
    OptionValues values;
    // Group1 is absent and Server1 has an empty name, so each list stops there. Group2 and Server2
    // are never read, and Server1Port alone does not make a server.
    LoadText(
        "[Groups]\nGroup0=alt.binaries.a\nGroup2=alt.binaries.c\n"
        "[Newsservers]\nServer0=one.example\nServer1=\nServer1Port=120\nServer2=three.example\n",
        values);
    ASSERT_EQ(values.m_subscribedGroups.size(), 1u);
    EXPECT_EQ(values.m_subscribedGroups[0]->Name(), "alt.binaries.a");
    ASSERT_EQ(values.Servers()->size(), 1u);
    EXPECT_EQ((*values.Servers())[0].host, "one.example");

    Save(values);  // the entries after the gap are dropped for good
    EXPECT_EQ(Written().Find("Groups", "Group2"), nullptr);
    EXPECT_EQ(Written().Find("Newsservers", "Server2"), nullptr);
}

TEST_F(OptionsFile, NumbersAreParsedAndKeptInRange) {
    OptionValues values;
    // Worked clamps for this text: "12abc" reads as 12 by the leading-digit rule, "abc" reads as
    // 0, and the negative retention, socket timeout, first-server, tip position and speed values
    // become 0. UseThreads 50 is cut to 20, view columns of -100 and 100000 become 16 and 8192,
    // and GroupsHeight 0 rises to 16.
    LoadText(
        "[Advanced]\nConnectionRetries=12abc\nMaxHeaders=abc\nRetentionDays=-3\nSocketTimeout=-5\n"
        "UseThreads=50\nUseFirstServer=-1\nTipFilePos=-9\n"
        "[Newsservers]\nServer0=a\nServer0Port=0\nServer1=b\nServer1Port=70000\nServer2=c\nServer2Port=-5\n"
        "Server3=d\nServer3Port=8119\nServer4=e\nServer4Port=65535\n"
        "[Speed]\nVal=-100\n"
        "[Window]\nViewColumn0=-100\nViewColumn1=100000\nViewColumn2=77\nGroupsHeight=0\n",
        values);
    EXPECT_EQ(values.m_ConnectionRetries, 12);
    EXPECT_EQ(values.m_MaxHeaders, 0);
    EXPECT_EQ(values.m_RetentionDays, 0);
    EXPECT_EQ(SocketTimeout, 0);
    EXPECT_EQ(values.m_UseThreads, 20);
    EXPECT_EQ(values.m_UseFirstServer, 0);
    EXPECT_EQ(values.m_TipFilePos, 0);
    EXPECT_EQ(values.m_speedVal, 0);
    std::vector<int32_t> ports;
    for (const auto& server : *values.Servers()) ports.push_back(server.port);
    // Ports out of range are replaced by the default 119 rather than clamped: 0, 70000 and -5 all
    // become 119, while 8119 and 65535 are kept.
    EXPECT_EQ(ports, (std::vector<int32_t>{119, 119, 119, 8119, 65535}));
    EXPECT_EQ(values.m_viewColumnWidths[0], 16);
    EXPECT_EQ(values.m_viewColumnWidths[1], 8192);
    EXPECT_EQ(values.m_viewColumnWidths[2], 77);
    EXPECT_EQ(values.m_GroupsHeight, 16);

    OptionValues low;
    // These are the other ends of the ranges: UseThreads 0 rises to 1, UseFirstServer 7 falls to
    // 2, and MaxHeaders 99999999999 falls to 999999999.
    LoadText("[Advanced]\nConnectionRetries=0\nUseThreads=0\nUseFirstServer=7\nMaxHeaders=99999999999\n", low);
    EXPECT_EQ(low.m_ConnectionRetries, 0);  // the Options accept 0 as well: one attempt, no retry
    EXPECT_EQ(low.m_UseThreads, 1);
    EXPECT_EQ(low.m_UseFirstServer, 2);
    EXPECT_EQ(low.m_MaxHeaders, 999999999);
}

TEST_F(OptionsFile, PlacementIsTakenOnlyWhenWhole) {
    WindowPlacement placement;
    placement.showCmd = 1;
    placement.left = 10;
    const std::string good = EncodePlacement(placement);
    // The encoded letters are taken only whole. A truncated string, one or two extra letters, or a
    // changed first letter each leave m_pWindowPlacement empty.
    const struct {
        std::string letters;
        bool taken;
    } cases[] = {{good, true}, {good.substr(0, 87), false}, {good + "B", false}, {good + "BB", false},
                 {"Z" + good.substr(1), false}};
    for (const auto& c : cases) {
        OptionValues values;
        LoadText("[Window]\nPlacement=" + c.letters + "\n", values);
        EXPECT_EQ(values.m_pWindowPlacement.has_value(), c.taken) << c.letters.size() << " letters";
    }
    OptionValues none;
    Save(none);
    EXPECT_EQ(Written().Find("Window", "Placement"), nullptr) << "no placement known, none written";
}

TEST_F(OptionsFile, LastSortIsKeptOnlyUntilTheFirstSave) {
    OptionValues values;
    // LastSort is read into m_LastSort, but the save writes neither it nor any key or section it
    // does not know, so all three vanish from the file.
    LoadText("[Advanced]\nLastSort=3\nObsoleteKey=1\n[Obsolete]\nKey=1\n", values);
    EXPECT_EQ(values.m_LastSort, 3);
    Save(values);
    EXPECT_EQ(Written().Find("Advanced", "LastSort"), nullptr);
    EXPECT_EQ(Written().Find("Advanced", "ObsoleteKey"), nullptr);
    EXPECT_EQ(Written().Find("Obsolete", "Key"), nullptr);
}

TEST_F(OptionsFile, SpeedIsSavedFromTheLimitInForce) {
    OptionValues values;
    // The load sets both m_speedVal and m_speedLimit from Val. The save writes m_speedLimit, so a
    // change to the limit is what reaches the file.
    LoadText("[Speed]\nVal=80\nUse=1\n", values);
    EXPECT_EQ(values.m_speedVal, 80);
    EXPECT_EQ(values.m_speedLimit, 80);
    Save(values);
    EXPECT_EQ(Written().GetInt("Speed", "Val", 0), 80) << "an untouched speed bar keeps the loaded number";
    values.m_speedLimit = 120;  // the user typed a new number into the speed bar
    Save(values);
    EXPECT_EQ(Written().GetInt("Speed", "Val", 0), 120);
}

TEST_F(OptionsFile, PasswordsGoToTheStoreAndNotIntoTheFile) {
    OptionValues saved;
    SetThreeServers(saved);
    // This entry belongs to no server in the values, so the save removes it from the store.
    passwords.entries[{"gone.example", 119, "old"}] = "stale";  // a server that was removed
    Save(saved);

    // Each PassWord key is present but empty, since GetString returns "" rather than the "missing"
    // default.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Written().GetString("Newsservers", "Server" + std::to_string(i) + "PassWord", "missing"), "");
    EXPECT_EQ(Text().find("s3cret"), std::string::npos);
    // Neither the plain password nor its scrambled form appears anywhere in the file.
    EXPECT_EQ(Text().find(ScramblePassword("s3cret")), std::string::npos);
    ASSERT_EQ(passwords.entries.size(), 1u) << "only the password in use is kept";
    EXPECT_EQ((passwords.entries[{"news.example.net", 119, "alice"}]), "s3cret pass");

    OptionValues loaded;
    Load(loaded);
    EXPECT_EQ((*loaded.Servers())[0].password, "s3cret pass");
    // The second server had no password, so it loads with an empty one.
    EXPECT_EQ((*loaded.Servers())[1].password, "");
}

// A stored password goes when its server is gone or the user cleared it in this run; a server
// whose password could not be loaded (the keyring did not answer at start) keeps it.
TEST_F(OptionsFile, OnlyPasswordsOfGoneServersAndClearedOnesLeaveTheStore) {
    OptionValues first;
    first.SetServers({Server("cleared.example", "u", "one"), Server("renamed.example", "alice", "two"),
                      Server("unread.example", "u", "")});
    Save(first);

    OptionValues values;
    Load(values);
    // The keyring did not give unread.example's password at the start (locked, or no answer).
    passwords.entries[{"unread.example", 119, "u"}] = "three";
    // Worked through: the first server loaded "one" and now has none, so its entry goes. The
    // second changed its user, so the alice entry goes and a bob entry is stored. The third loaded
    // empty and is still empty, so its stored entry stays, which leaves two entries.
    values.SetServers({Server("cleared.example", "u", ""), Server("renamed.example", "bob", "two"),
                       Server("unread.example", "u", "")});
    Save(values);

    EXPECT_EQ(passwords.entries.size(), 2u);
    EXPECT_EQ((passwords.entries[{"renamed.example", 119, "bob"}]), "two");
    EXPECT_EQ((passwords.entries[{"unread.example", 119, "u"}]), "three");
}

TEST_F(OptionsFile, AnOlderFilesPasswordIsReadAndMovedToTheStore) {
    OptionValues values;
    // The password sits scrambled under Server0PassWord. The load unscrambles it, and the save
    // below moves it into the store and leaves the key empty.
    LoadText("[Newsservers]\nServer0=news.example.net\nServer0UserName=alice\nServer0PassWord=" +
                 ScramblePassword("from the file") + "\n",
             values);
    EXPECT_EQ((*values.Servers())[0].password, "from the file");
    Save(values);
    EXPECT_EQ(Written().GetString("Newsservers", "Server0PassWord", "missing"), "");
    EXPECT_EQ((passwords.entries[{"news.example.net", 119, "alice"}]), "from the file");
}

TEST_F(OptionsFile, WithoutAStoreThePasswordStaysScrambledInThePrivateFile) {
    // A store built with false is unavailable to the save, so passwords are written into the file
    // instead.
    MemoryPasswordStore none(false);
    OptionValues saved;
    SetThreeServers(saved);
    MessageCapture messages;
    // Pushed after the disabled server, this server is written as Server3. Its password holds a
    // control character, so the password is left out of the file and a message names the server.
    saved.m_disabledServers.push_back(Server("odd.example", "carol", "bad\x1Apass", 119, 0, 1));
    std::string error;
    ASSERT_TRUE(SaveOptionsFile(Path(), saved, none, error)) << error;

    EXPECT_EQ(Written().GetString("Newsservers", "Server0PassWord"), ScramblePassword("s3cret pass"));
    EXPECT_EQ(Written().GetString("Newsservers", "Server3PassWord", "missing"), "");
    EXPECT_TRUE(messages.contains("The password of news server odd.example holds a control character"));
    struct stat info{};
    ASSERT_EQ(stat(Path().c_str(), &info), 0);
    // After the save, the file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    OptionValues loaded;
    LoadOptionsFile(Path(), loaded, none);
    EXPECT_EQ((*loaded.Servers())[0].password, "s3cret pass");
}

// A hand-edited file has blanks around "=", which are no part of the values. A scrambled
// password keeps its own: a '0' at either end of a password scrambles into a blank.
TEST_F(OptionsFile, BlanksAroundValuesAreNotRead) {
    MemoryPasswordStore none(false);
    // The hand-edited lines have blanks and a tab around '=', and two of the values have a
    // trailing blank.
    ASSERT_TRUE(WriteFile(Path(), "[Newsservers]\nServer0 = news.example.org \nServer0UserName =\talice\n"
                                  "Server0Port = 563\n[Advanced]\nBaseDir = /home/u/dl \n"));
    OptionValues values;
    LoadOptionsFile(Path(), values, none);
    ASSERT_EQ(values.Servers()->size(), 1u);
    EXPECT_TRUE(SameServer((*values.Servers())[0], Server("news.example.org", "alice", "", 563)));
    EXPECT_EQ(values.m_BaseDir, "/home/u/dl");

    values.SetServers({Server("news.example.org", "alice", "0 pass 0")});
    std::string error;
    ASSERT_TRUE(SaveOptionsFile(Path(), values, none, error)) << error;
    OptionValues loaded;
    LoadOptionsFile(Path(), loaded, none);
    ASSERT_EQ(loaded.Servers()->size(), 1u);
    // The scrambled form of this password has blanks at its ends, yet it loads back as "0 pass 0",
    // so the scrambled value is read without trimming.
    EXPECT_EQ((*loaded.Servers())[0].password, "0 pass 0");
}

TEST_F(OptionsFile, TheFileIsPrivateWhateverItWasBefore) {
    ASSERT_TRUE(WriteFile(Path(), "[Advanced]\nShowTips=0\n"));
    ASSERT_EQ(chmod(Path().c_str(), 0644), 0);
    // With umask 0 no permission bits are masked, and the old file was 0644, so the 0600 found
    // after saving comes from the save itself. The old mask is restored right after.
    const mode_t oldMask = umask(0);
    OptionValues values;
    Save(values);
    umask(oldMask);
    struct stat info{};
    ASSERT_EQ(stat(Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OptionsFile, AFailedWriteLeavesTheOldFileIntact) {
    const std::string old = "[Newsservers]\nServer0=kept.example\nServer0UserName=carol\n";
    passwords.entries[{"kept.example", 119, "carol"}] = "old secret";
    OptionValues values;
    SetThreeServers(values);
    // Both cases use the same values; the 100000-byte filter string pushes the file past the
    // 4096-byte size limit of the second case.
    values.m_FilterWords = std::string(100000, 'w');  // large enough to hit the size limit below

    const struct {
        const char* what;
        void (*arrange)(const std::string& temporary);
        void (*restore)();
    } cases[] = {
        {"the temporary file cannot be created",
         [](const std::string& temporary) { std::filesystem::create_directory(temporary); },
         [] {}},
        {"the disk fills up while writing",
         [](const std::string&) {
             // Ignoring SIGXFSZ makes a write past the 4096-byte soft limit fail with an error
             // instead of ending the process.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 4096;
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         [] {
             // The soft limit goes back up to the hard limit and SIGXFSZ back to its default, so
             // later cases and tests can write normally.
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(Path(), old));
        // A directory put at this path makes the first case fail when the save tries to create its
        // temporary file.
        const std::string temporary = Path() + ".tmp";
        c.arrange(temporary);
        std::string error;
        const bool written = SaveOptionsFile(Path(), values, passwords, error);
        c.restore();
        EXPECT_FALSE(written) << c.what;
        // The error names the temporary file. The old file is left byte for byte, as is the stored
        // password of its server.
        EXPECT_NE(error.find(temporary), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(ReadFile(Path()), old) << c.what;
        OptionValues loaded;
        Load(loaded);
        EXPECT_EQ((*loaded.Servers())[0].password, "old secret") << c.what << ": the old file's password is kept";
        // Removes the temporary directory or partial file so the next case starts without it.
        std::filesystem::remove_all(temporary);
    }
}

TEST_F(OptionsFile, AnUnreadableFileIsReportedAndGivesTheDefaults) {
    // A directory at the file's path makes the read fail, so the load reports it and falls back to
    // the defaults.
    std::filesystem::create_directory(Path());  // a folder where the file should be
    MessageCapture messages;
    OptionValues values;
    Load(values);
    EXPECT_TRUE(messages.contains("Cannot read the settings file " + Path()));
    EXPECT_EQ(values.m_UseThreads, 8);
}

TEST_F(OptionsFile, UseLogIsReadBeforeTheRest) {
    LoadUseLog(Path());
    EXPECT_EQ(UseLog, 0) << "no file";
    // Lower-case section and key names still match.
    ASSERT_TRUE(WriteFile(Path(), "[advanced]\nuselog=1\n"));
    LoadUseLog(Path());
    EXPECT_EQ(UseLog, 1);
}
