// OK on a sheet opened by Edit Groups while workers run: the workers keep reading the servers
// and the settings they use while the sheet swaps the server list and saves; nothing they read
// is written under them (the thread sanitizer build runs this).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "options/OptionsSheet.h"
#include "store/OptionValues.h"
#include "store/OptionsFile.h"
#include "support/MemoryPasswordStore.h"
#include "support/ProcessSettingsReset.h"
#include "support/TempDataDir.h"

TEST(OptionsSheetThreads, EditGroupsOkWhileWorkersRead) {
    ProcessSettingsReset reset;
    TempDataDir dir;
    std::filesystem::create_directories(dir.dataDir());
    MemoryPasswordStore passwords;
    OptionValues values;
    SlotServerIndexes slotServer{};
    Newsserver a, b;
    a.host = "a.example";
    b.host = "b.example";
    values.SetServers({a, b});
    values.m_BaseDir = "/data/downloads";

    // Relaxed atomics only, so that nothing but the sheet's own care orders its writes after
    // the workers' reads.
    std::atomic<bool> stop{false};
    std::atomic<int64_t> reads{0};
    std::vector<std::thread> workers;
    for (int slot = 0; slot < 4; ++slot) {
        workers.emplace_back([&, slot] {
            auto& index = slotServer[static_cast<size_t>(slot)];
            while (!stop.load(std::memory_order_relaxed)) {
                // What a scan or download thread reads while it runs: the settings it uses, and
                // (every other slot) the server its index names in the current snapshot.
                int64_t seen = values.m_MaxHeaders + values.m_ConnectionRetries + values.m_SetGroup + values.m_UseArticleId;
                seen += static_cast<int64_t>(values.m_BaseDir.size() + values.m_FilterWords.size() + values.m_UserInfoName.size());
                if (slot % 2) {
                    const ServerListSnapshot servers = values.Servers();
                    const int at = index.load(std::memory_order_relaxed);
                    const size_t clamped = at < 0 || static_cast<size_t>(at) >= servers->size() ? 0 : static_cast<size_t>(at);
                    seen += servers->empty() ? 0 : static_cast<int64_t>((*servers)[clamped].host.size());
                    index.store(servers->size() > 1 ? 1 : 0, std::memory_order_relaxed);
                }
                reads.fetch_add(seen > 0 ? 1 : 0, std::memory_order_relaxed);
            }
        });
    }

    while (reads.load() == 0) std::this_thread::yield();  // the workers are reading
    for (int round = 0; round < 20; ++round) {
        OptionsSheet sheet;
        sheet.Load(values);
        sheet.servers = round % 2 ? std::vector<Newsserver>{a, b} : std::vector<Newsserver>{b};
        ASSERT_FALSE(sheet.CheckClose(values, true));
        const OptionsApplied applied = sheet.Apply(values, slotServer, true, {}, [&] {
            std::string error;
            return SaveOptionsFile(SettingsFilePath(), values, passwords, error) ? 1 : 0;
        });
        EXPECT_TRUE(applied.saved);
    }
    stop = true;
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(values.Servers()->size(), 2u);
    EXPECT_EQ(values.m_BaseDir, "/data/downloads");
}
