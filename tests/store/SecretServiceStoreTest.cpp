// The keyring road where no keyring answers. (The road with a real Secret Service runs on a
// private session bus: tests/store/keyring.) Each call to the keyring runs beside a watchdog
// thread, so these tests also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "store/IniFile.h"
#include "store/Log.h"
#include "store/OptionsFile.h"
#include "store/PasswordScramble.h"
#include "store/ProcessSettings.h"
#include "store/SecretServiceStore.h"
#include "support/EnvOverride.h"
#include "support/TempDataDir.h"

// GLib and libsecret are not built with ThreadSanitizer, which sees only part of their locking
// (some of it is done with raw futexes) and so reports races and lock orders that are not there.
// Their calls into the C library are left out of its view.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "called_from_lib:libgio-2.0.so.0\n"
           "called_from_lib:libsecret-1.so.0\n";
}

namespace {
constexpr const char* kNoKeyringLine = "No keyring available: news server passwords stay scrambled in the settings file.";

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A Unix socket that accepts connections and never says a word: a session bus that hangs.
class SilentSocket {
public:
    explicit SilentSocket(const std::string& socketPath) : path(socketPath) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 8) == 0;
    }
    ~SilentSocket() {
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
    bool listening() const { return bound; }

private:
    std::string path;
    int fd = -1;
    bool bound = false;
};

class NoKeyringThreads : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir.dataDir()); }
    void TearDown() override {
        UseLog = kDefaultUseLog;
        CloseLog();
    }

    // Saves a server with a password twice and loads it back; returns the loaded password.
    std::string SaveTwiceAndLoad(PasswordStore& store) {
        OptionValues values;
        Newsserver server;
        server.host = "news.example.net";
        server.user = "alice";
        server.password = "s3cret";
        values.SetServers({server});
        std::string error;
        EXPECT_TRUE(SaveOptionsFile(SettingsFilePath(), values, store, error)) << error;
        EXPECT_TRUE(SaveOptionsFile(SettingsFilePath(), values, store, error)) << error;
        OptionValues loaded;
        LoadOptionsFile(SettingsFilePath(), loaded, store);
        return loaded.Servers()->empty() ? "" : (*loaded.Servers())[0].password;
    }
    void ExpectFallback(const std::string& loadedPassword) {
        EXPECT_EQ(loadedPassword, "s3cret");
        const IniFile ini = IniFile::Parse(ReadFile(SettingsFilePath()));
        EXPECT_EQ(ini.GetString("Newsservers", "Server0PassWord"), ScramblePassword("s3cret"));
        UseLog = 0;
        CloseLog();
        const std::string log = ReadFile(dir.dataDir() + "log.txt");
        EXPECT_EQ(Count(log, kNoKeyringLine), 1u) << log;
        EXPECT_EQ(log.find("alice"), std::string::npos);
        EXPECT_EQ(log.find("s3cret"), std::string::npos);
    }

    TempDataDir dir;
    EnvOverride noDisplay{"DISPLAY", std::nullopt};
    EnvOverride noWayland{"WAYLAND_DISPLAY", std::nullopt};
    // GLib also looks for the bus at $XDG_RUNTIME_DIR/bus.
    EnvOverride runtimeDir{"XDG_RUNTIME_DIR", dir.root()};
};
}  // namespace

TEST_F(NoKeyringThreads, WithoutASessionBusThePasswordStaysInTheFile) {
    EnvOverride noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    UseLog = 1;
    SecretServiceStore store;
    ExpectFallback(SaveTwiceAndLoad(store));
    EXPECT_FALSE(store.Available());
}

TEST_F(NoKeyringThreads, ABusThatNeverAnswersIsGivenUpAfterTheProbeTimeOut) {
    const std::string socketPath = dir.root() + "/silent-bus";
    SilentSocket silent(socketPath);
    ASSERT_TRUE(silent.listening());
    EnvOverride hangingBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socketPath);
    UseLog = 1;
    SecretServiceStore store(std::chrono::milliseconds(100));
    ExpectFallback(SaveTwiceAndLoad(store));
}
