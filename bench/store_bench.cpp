// Storage benchmarks: the statement layer and the group databases.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "store/AttachmentColumns.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "store/SqlStatement.h"

namespace {
// A private data folder for the benchmark's databases, removed at the end.
class BenchDataDir {
public:
    BenchDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morlavintex-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    ~BenchDataDir() {
        OpenGroups().Clear();
        std::filesystem::remove_all(root);
    }

private:
    std::string root;
};

// A cached, bound insert into `messages` inside one transaction.
void BM_CachedInsert(benchmark::State& state) {
    BenchDataDir dir;
    auto group = std::make_shared<Group>();
    if (!group->Open("bench.cachedinsert")) {
        state.SkipWithError("cannot open the group");
        return;
    }
    auto database = group->Database();
    int64_t article = 0;
    MessageVars message{"", "some attachment subject (1/50)", 0, 3000, 400'000, 1};
    for (auto _ : state) {
        message.MessageId = "<part" + std::to_string(++article) + "of50.abcdef@news.example.com>";
        message.ArticleId = 3'000'000'000 + article;
        SqlStatement insert(*database);
        insert.Prepare("INSERT INTO messages (MessageId,ArticleId,bytes,lines,partnum,attachment) VALUES (?,?,?,?,?,?)");
        BindMessage(insert, message);
        benchmark::DoNotOptimize(insert.StepChanges());
    }
    group->Commit();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedInsert)->MinTime(2.0);
}  // namespace
