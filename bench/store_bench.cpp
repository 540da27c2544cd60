// Storage benchmarks: the statement layer and the group databases.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "options/GroupListRetrieval.h"
#include "store/AttachmentColumns.h"
#include "store/Group.h"
#include "store/Groups.h"
#include "store/OpenGroups.h"
#include "store/SqlStatement.h"
#include "support/FakeNntpServer.h"
#include "support/GreetedConnection.h"

namespace {
// A private data folder for the benchmark's databases, removed at the end.
class BenchDataDir {
public:
    BenchDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morlavintex-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        Use();
    }
    // Points the program's data folder here.
    void Use() const { setenv("XDG_DATA_HOME", root.c_str(), 1); }
    ~BenchDataDir() {
        OpenGroups().Clear();
        std::filesystem::remove_all(root);
    }
    // The data folder the groups open their files in.
    std::string DataDir() const { return root + "/Ostrawendel/Morlavintex/"; }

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

// A number written in letters: digits are no part of a post's key, so names made of them
// would all gather under one parent.
std::string Letters(int64_t n) {
    std::string text;
    do {
        text += static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n);
    return text;
}

struct ScannedArticle {
    Attachment record;
    MessageVars article;
};

// What a scan of a binaries group delivers, in article-number order: blocks of ten one-part
// posts, two 50-part files and one post of 20 files of five parts; every tenth article is one
// delivered again (a rescan's first article, a second server).
std::vector<ScannedArticle> ScannedArticles(size_t count) {
    std::vector<ScannedArticle> out;
    out.reserve(count);
    int64_t number = 3'000'000'000;
    auto add = [&](const std::string& base, int part, int parts, const std::string& id) {
        ScannedArticle s;
        s.record.Id = id;
        s.record.filename = base + " yEnc (" + std::to_string(part) + "/" + std::to_string(parts) + ")";
        s.record.email = "poster@example.org (Poster)";
        s.record.parts = parts;
        s.record.state = STATE_INCOMPLETE;
        s.record.newsgroup = "alt.binaries.bench";
        s.record.date = 1'700'000'000 + number / 10;
        s.article.MessageId = "<part" + std::to_string(part) + "of" + std::to_string(parts) + "." +
                              std::to_string(number) + "@news.example.com>";
        s.article.attachment = id;
        s.article.ArticleId = number++;
        s.article.bytes = 396'000 + part;
        s.article.lines = 3'050;
        s.article.partnum = part;
        out.push_back(std::move(s));
        if (out.size() % 10 == 9 && out.size() < count) out.push_back(out[out.size() - 5]);
    };
    for (int64_t block = 0; out.size() < count; ++block) {
        const std::string tag = Letters(block);
        for (int single = 0; single < 10; ++single) {
            const std::string base = "\"picture_" + tag + "_" + Letters(single) + ".jpg\"";
            add(base, 1, 1, "<single" + std::to_string(block * 10 + single) + "@news.example.com>");
        }
        for (int file = 0; file < 2; ++file) {
            const std::string base = "[1/1] - \"movie_" + tag + "_" + Letters(file) + ".mkv\"";
            for (int part = 1; part <= 50; ++part) add(base, part, 50, base + " yEnc");
        }
        for (int file = 1; file <= 20; ++file) {
            const std::string base =
                "[" + std::to_string(file) + "/20] - \"archive_" + tag + ".part" + std::to_string(file) + ".rar\"";
            for (int part = 1; part <= 5; ++part) add(base, part, 5, base + " yEnc");
        }
    }
    out.resize(count);
    return out;
}

// AddAttachment of 300,000 scanned articles into a new newsgroup, in the one transaction of
// its first scan, and the commit at the scan's end.
void BM_StoreArticles(benchmark::State& state) {
    constexpr size_t kArticles = 300'000;
    BenchDataDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ScannedArticle> articles = ScannedArticles(kArticles);
        auto group = std::make_shared<Group>();
        if (!group->Open("alt.binaries.bench")) {
            state.SkipWithError("cannot open the group");
            return;
        }
        state.ResumeTiming();
        for (auto& s : articles) benchmark::DoNotOptimize(group->AddAttachment(&s.record, &s.article));
        group->Commit();
        state.PauseTiming();
        group->Close();
        OpenGroups().Clear();
        DeleteDatabaseFiles(group->Path());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kArticles));
}
BENCHMARK(BM_StoreArticles)->Iterations(3)->Unit(benchmark::kMillisecond);

// A group of `rows` attachments as a long scan leaves it, written straight into the file:
// blocks of 400 rows, each 379 one-file posts and one post of 20 files under its collapsed
// parent (so 95% of the rows are listed), two articles per file, dates rising with the rows.
void FillGroup(Group& group, int64_t rows) {
    auto database = group.Database();
    SqlStatement attachment(*database), message(*database);
    const std::string insertAttachment = std::string("INSERT INTO attachments (") + kAttachmentColumns +
                                         ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    const std::string insertMessage = std::string("INSERT INTO messages (") + kMessageColumns + ") VALUES (?,?,?,?,?,?)";
    int64_t article = 1;
    for (int64_t row = 0; row < rows; ++row) {
        const int64_t block = row / 400, inBlock = row % 400;
        Attachment a;
        a.email = "poster@example.org (Poster)";
        a.newsgroup = "alt.binaries.bench";
        a.date = 1'700'000'000 + row;
        a.isnew = 0;
        const std::string family = "\"archive_" + Letters(block) + ".part.rar\" yEnc (/)";
        if (inBlock < 379) {
            const std::string name = "picture_" + Letters(row) + ".jpg";
            a.Id = "<" + name + "." + std::to_string(row) + "@news.example.com>";
            a.filename = "\"" + name + "\" yEnc (1/2)";
            a.multigroup = "\"" + name + "\" yEnc (/)";
            a.sortorder = static_cast<int32_t>(row + 1);
            a.state = STATE_COMPLETE;
        } else if (inBlock == 379) {
            a.Id = a.multigroup = family;
            a.filename = "[1/20] - \"archive_" + Letters(block) + ".part1.rar\" yEnc (1/2)";
            a.state = STATE_MULTIGROUP;
            a.parts = 20;
            a.sortorder = static_cast<int32_t>(row + 1);
        } else {
            const int64_t file = inBlock - 379;
            a.Id = "[" + std::to_string(file) + "/20] - \"archive_" + Letters(block) + ".part" + std::to_string(file) +
                   ".rar\" yEnc";
            a.filename = a.Id + " (1/2)";
            a.multigroup = family;
            a.sortorder = static_cast<int32_t>(block * 400 + 380);
            a.state = STATE_COMPLETE;
            a.ischild = 1;
            a.visible = 0;
        }
        if (a.state != STATE_MULTIGROUP) {
            a.parts = a.partcount = 2;
            a.bytes = 2 * 396'000;
            a.lines = 2 * 3'050;
            for (int part = 1; part <= 2; ++part) {
                message.Prepare(insertMessage);
                BindMessage(message, MessageVars{"<p" + std::to_string(article) + "@news.example.com>", a.Id,
                                                 article, 3'050, 396'000, part});
                ++article;
                message.StepChanges();
            }
        }
        attachment.Prepare(insertAttachment);
        BindAttachment(attachment, a);
        attachment.StepChanges();
    }
}

// The file of a group of `rows` rows, made once per run and copied for each benchmark that
// changes it.
const std::string& GroupTemplate(int64_t rows) {
    static std::map<int64_t, std::string> made;
    static BenchDataDir dir;
    auto& path = made[rows];
    if (!path.empty()) return path;
    dir.Use();
    auto group = std::make_shared<Group>();
    const std::string name = "bench.template" + std::to_string(rows);
    group->Open(name);
    FillGroup(*group, rows);
    group->Close();
    OpenGroups().Remove(name);
    path = dir.DataDir() + name + ".db";
    return path;
}

// A copy of the group template of `rows` rows, opened in `dir` as `name`; null (and the
// benchmark skipped) when it cannot be opened.
std::shared_ptr<Group> OpenCopy(benchmark::State& state, const BenchDataDir& dir, int64_t rows,
                                const std::string& name) {
    const std::string& source = GroupTemplate(rows);
    dir.Use();
    std::filesystem::create_directories(dir.DataDir());
    std::filesystem::copy_file(source, dir.DataDir() + name + ".db", std::filesystem::copy_options::overwrite_existing);
    auto group = std::make_shared<Group>();
    if (group->Open(name)) return group;
    state.SkipWithError("cannot open the group");
    return nullptr;
}

// Reading one screen of rows deep in a large list.
void BM_PrefetchDeep(benchmark::State& state) {
    BenchDataDir dir;
    auto group = OpenCopy(state, dir, 1'000'000, "alt.binaries.deep");
    if (!group) return;
    if (group->visibleCount < 900'050) {
        state.SkipWithError("the list is too short");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(group->Prefetch(900'000, 50));
    std::lock_guard guard(group->cacheLock);
    if (group->rowCache.size() != 50) state.SkipWithError("the window was not read");
}
BENCHMARK(BM_PrefetchDeep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Counting the listed rows of a large list.
void BM_Count(benchmark::State& state) {
    BenchDataDir dir;
    auto group = OpenCopy(state, dir, 1'000'000, "alt.binaries.count");
    if (!group) return;
    for (auto _ : state) benchmark::DoNotOptimize(group->Count());
    state.counters["listed"] = static_cast<double>(group->visibleCount);
}
BENCHMARK(BM_Count)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Sorting 100,000 rows by their subject, with the commit; the direction alternates, so that
// every run renumbers every row.
void BM_SortFilename(benchmark::State& state) {
    BenchDataDir dir;
    auto group = OpenCopy(state, dir, 100'000, "alt.binaries.sort");
    if (!group) return;
    group->Commit();
    for (auto _ : state) {
        group->sortDirection = group->sortDirection ? 0 : 1;
        if (!group->Sort("filename")) {
            state.SkipWithError("the sort failed");
            return;
        }
    }
}
BENCHMARK(BM_SortFilename)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The retention purge of the older half of 1,000,000 rows, with the commit.
void BM_DeleteOlderThan(benchmark::State& state) {
    BenchDataDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto group = OpenCopy(state, dir, 1'000'000, "alt.binaries.purge");
        if (!group) return;
        state.ResumeTiming();
        if (!group->DeleteOlderThan(1'700'000'000 + 500'000)) {
            state.SkipWithError("the purge failed");
            return;
        }
        group->Commit();
        state.PauseTiming();
        group->Close();
        OpenGroups().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteOlderThan)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- the group list ---------------------------------------------------------------------------

constexpr int64_t kListedGroups = 100'000;

std::string ListedGroupName(int64_t n) { return "alt.binaries.bench." + Letters(n); }

// A store holding a server's list of 100,000 groups, a few of them subscribed.
std::unique_ptr<Groups> FilledGroupList(benchmark::State& state) {
    auto groups = std::make_unique<Groups>();
    if (!groups->Open()) {
        state.SkipWithError("cannot open the group list");
        return nullptr;
    }
    Group row;
    for (int64_t n = 0; n < kListedGroups; ++n) {
        row.SetName(ListedGroupName(n));
        row.first = 1'000'000'000 + n;
        row.last = 3'000'000'000 + n * 7;
        row.amount = row.last - row.first;
        row.state = n % 10'000 == 0 ? 1 : 0;
        groups->AddGroup(&row, false);
    }
    groups->Commit();
    groups->Count();
    return groups;
}

// A server's reply to LIST with 100,000 groups, fetched over loopback, parsed and stored: the
// whole retrieval, with the reset before and the sort by name after.
void BM_GroupListStore(benchmark::State& state) {
    BenchDataDir dir;
    std::string reply = "215 Newsgroups follow";
    for (int64_t n = 0; n < kListedGroups; ++n)
        reply += "\r\n" + ListedGroupName(n) + " " + std::to_string(3'000'000'000 + n * 7) + " " +
                 std::to_string(1'000'000'000 + n) + " y";
    reply += "\r\n.";
    FakeNntpServer server;
    FakeConnectionScript script;
    script.replies["LIST"] = std::move(reply);
    server.SetDefaultScript(script);
    auto store = std::make_shared<Groups>();
    store->Open();
    const ServerList servers = {Newsserver{"", "", "127.0.0.1", 0, server.port(), 0}};
    Group subscribed;
    subscribed.SetName(ListedGroupName(500));
    for (auto _ : state) {
        GroupListRetrieval retrieval(store, ConnectFirstServer);
        const auto outcome = retrieval.Run(servers, {subscribed}, {});
        if (outcome.result != GroupListOutcome::Result::Complete || outcome.stored != kListedGroups) {
            state.SkipWithError("the list was not stored");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kListedGroups);
}
BENCHMARK(BM_GroupListStore)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sort("name") over 100,000 groups; the direction alternates as the header clicks do.
void BM_GroupListSortName(benchmark::State& state) {
    BenchDataDir dir;
    auto groups = FilledGroupList(state);
    if (!groups) return;
    for (auto _ : state) {
        groups->sortDirection = groups->sortDirection ? 0 : 1;
        if (!groups->Sort("name")) {
            state.SkipWithError("the sort failed");
            return;
        }
    }
}
BENCHMARK(BM_GroupListSortName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A search typed on the page over 100,000 groups: the filter, the count and the first screen of
// rows. The texts take turns, a common part of the names and rare ones.
void BM_GroupListFilter(benchmark::State& state) {
    BenchDataDir dir;
    auto groups = FilledGroupList(state);
    if (!groups) return;
    const std::string searches[] = {"bench.a", "bench.zz", "alt.binaries", "nomatch", "bench.q"};
    size_t turn = 0;
    int64_t shown = 0;
    for (auto _ : state) {
        groups->SetFilter(searches[turn++ % std::size(searches)]);
        shown += groups->Count();
        groups->Prefetch(0, 40);
        Group row;
        benchmark::DoNotOptimize(groups->GetAt(0, &row));
    }
    state.counters["rows"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GroupListFilter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
