// Passwords in a real Secret Service. This program runs on a private session bus with an
// unlocked gnome-keyring (run-with-secret-service), as one test of the unit run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "store/IniFile.h"
#include "store/Log.h"
#include "store/OptionsFile.h"
#include "store/PasswordScramble.h"
#include "store/ProcessSettings.h"
#include "store/SecretServiceStore.h"
#include "support/TempDataDir.h"

namespace {
// Fixture for tests against a real keyring: it needs a session bus address in the environment and
// an available store, and it starts each test by removing every key the store lists.
class SecretServiceKeyring : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run me through run-with-secret-service";
        std::filesystem::create_directories(dir.dataDir());
        ASSERT_TRUE(store.Available()) << "the keyring did not answer";
        for (const PasswordKey& key : store.Keys()) store.Remove(key);
    }
    // Some tests switch logging on, so each test ends by setting it back to the default and
    // closing the log.
    void TearDown() override {
        UseLog = kDefaultUseLog;
        CloseLog();
    }
    // Builds a server entry; its port is 119 unless one is given.
    static Newsserver Server(const std::string& host, const std::string& user, const std::string& password,
                             int32_t port = 119) {
        Newsserver server;
        server.host = host;
        server.user = user;
        server.password = password;
        server.port = port;
        return server;
    }
    IniFile Written() const { return IniFile::Parse(ReadFile(SettingsFilePath())); }

    TempDataDir dir;
    SecretServiceStore store;
};
}  // namespace

TEST_F(SecretServiceKeyring, StoresFindsListsAndRemovesByHostPortAndUser) {
    // Keys differ by host, port and user, so the same host and user on two ports make two entries.
    const PasswordKey key{"news.example.net", 563, "alice"};
    const PasswordKey otherPort{"news.example.net", 119, "alice"};
    EXPECT_FALSE(store.Lookup(key).has_value());
    ASSERT_TRUE(store.Save(key, "pässword with = and blanks "));
    ASSERT_TRUE(store.Save(otherPort, "another"));
    // Saving an existing key again replaces its password, so Keys still counts two.
    ASSERT_TRUE(store.Save(key, "replaced pässword"));
    EXPECT_EQ(store.Lookup(key), "replaced pässword");
    EXPECT_EQ(store.Lookup(otherPort), "another");
    EXPECT_FALSE(store.Lookup(PasswordKey{"news.example.net", 563, "bob"}).has_value());
    EXPECT_EQ(store.Keys().size(), 2u);
    ASSERT_TRUE(store.Remove(key));
    EXPECT_FALSE(store.Lookup(key).has_value());
    EXPECT_EQ(store.Keys(), std::vector<PasswordKey>{otherPort});
}

TEST_F(SecretServiceKeyring, SettingsHoldNoPasswordAndRoundTrip) {
    UseLog = 1;
    OptionValues saved;
    // Three servers, one of them disabled and one with an empty user, so the file has three
    // password slots to check.
    saved.SetServers({Server("news.example.net", "alice", "s3cret one"), Server("backup.example.net", "", "two", 8119)});
    saved.m_disabledServers = {Server("old.example.org", "carol", "three", 563)};
    saved.m_disabledServers[0].disabled = 1;
    std::string error;
    ASSERT_TRUE(SaveOptionsFile(SettingsFilePath(), saved, store, error)) << error;

    const IniFile ini = Written();
    // Each password slot is written but left empty: a missing key would read back as the default,
    // missing.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ini.GetString("Newsservers", "Server" + std::to_string(i) + "PassWord", "missing"), "") << i;
    const std::string text = ReadFile(SettingsFilePath());
    for (const char* password : {"s3cret one", "two", "three"}) {
        EXPECT_EQ(text.find(password), std::string::npos);
        // The scrambled form is absent too, so the passwords are held only in the keyring.
        EXPECT_EQ(text.find(ScramblePassword(password)), std::string::npos);
    }

    OptionValues loaded;
    // A second store, as at the next start, must find all three passwords in the keyring.
    SecretServiceStore freshStore;  // as at the next start
    LoadOptionsFile(SettingsFilePath(), loaded, freshStore);
    ASSERT_EQ(loaded.Servers()->size(), 2u);
    EXPECT_EQ((*loaded.Servers())[0].password, "s3cret one");
    EXPECT_EQ((*loaded.Servers())[1].password, "two");
    ASSERT_EQ(loaded.m_disabledServers.size(), 1u);
    EXPECT_EQ(loaded.m_disabledServers[0].password, "three");

    UseLog = 0;
    CloseLog();
    // With the keyring present, the no-keyring line never reaches the log.
    EXPECT_EQ(ReadFile(dir.dataDir() + "log.txt").find("No keyring"), std::string::npos);
}

TEST_F(SecretServiceKeyring, AnOlderScrambledPasswordMovesIntoTheKeyring) {
    // A settings file with a scrambled password and no port; loading it unscrambles the password.
    ASSERT_TRUE(WriteFile(SettingsFilePath(), "[Newsservers]\nServer0=news.example.net\nServer0UserName=alice\n"
                                              "Server0PassWord=" + ScramblePassword("from the file") + "\n"));
    OptionValues values;
    LoadOptionsFile(SettingsFilePath(), values, store);
    EXPECT_EQ((*values.Servers())[0].password, "from the file");
    std::string error;
    ASSERT_TRUE(SaveOptionsFile(SettingsFilePath(), values, store, error)) << error;
    // Saving empties the file's slot and stores the password in the keyring under the default port
    // 119.
    EXPECT_EQ(Written().GetString("Newsservers", "Server0PassWord", "missing"), "");
    EXPECT_EQ(store.Lookup(PasswordKey{"news.example.net", 119, "alice"}), "from the file");
}

TEST_F(SecretServiceKeyring, ClearedAndRemovedPasswordsLeaveTheKeyring) {
    OptionValues values;
    values.SetServers({Server("a.example", "u", "pa"), Server("b.example", "u", "pb")});
    std::string error;
    ASSERT_TRUE(SaveOptionsFile(SettingsFilePath(), values, store, error)) << error;
    EXPECT_EQ(store.Keys().size(), 2u);

    // Both entries leave the keyring: the one whose password was cleared and the one whose server
    // was removed.
    values.SetServers({Server("a.example", "u", "")});  // password cleared, b.example removed
    ASSERT_TRUE(SaveOptionsFile(SettingsFilePath(), values, store, error)) << error;
    EXPECT_TRUE(store.Keys().empty());
    OptionValues loaded;
    LoadOptionsFile(SettingsFilePath(), loaded, store);
    EXPECT_EQ((*loaded.Servers())[0].password, "");
}
