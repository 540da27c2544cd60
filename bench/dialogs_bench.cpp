// Dialog benchmarks: the Properties window's parts list for an attachment of 10,000 parts
// (target: shown in 50 ms or less).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "dialogs/ArticlePropertiesModel.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "support/TempDataDir.h"

namespace {
constexpr int kParts = 10000;
constexpr size_t kVisibleRows = 40;  // a list of full height on a large screen

// A group holding one attachment of kParts parts.
struct LargeAttachment {
    LargeAttachment() {
        group->Open("alt.binaries.bench.properties");
        Attachment a;
        a.Id = "large.rar";
        a.filename = "large.rar (1/" + std::to_string(kParts) + ")";
        a.parts = kParts;
        a.state = STATE_COMPLETE;
        a.newsgroup = "alt.binaries.bench.properties";
        a.dir = "/home/user/Downloads/bench";
        for (int part = 1; part <= kParts; ++part)
            a.partsArray.push_back(MessageVars{"<large.rar." + std::to_string(part) + "@bench.example.com>", a.Id,
                                               int64_t{3000000000} + part, 3000, int64_t{396000}, part});
        group->AddAttachment(&a);
    }
    ~LargeAttachment() { OpenGroups().Clear(); }

    TempDataDir data;
    std::shared_ptr<Group> group = std::make_shared<Group>();
};

// What the Properties command does: read the row, load its parts, hand them to the list, which
// then asks for the texts of the rows it shows.
void BM_PropertiesShowTenThousandParts(benchmark::State& state) {
    LargeAttachment fixture;
    ArticlePropertiesModel model;
    for (auto _ : state) {
        Attachment a;
        fixture.group->GetById("large.rar", &a);
        fixture.group->LoadParts(&a);
        model.SetAttachment(std::move(a));
        for (size_t row = 0; row < kVisibleRows; ++row)
            for (size_t column = 0; column < ArticlePropertiesModel::kColumns.size(); ++column)
                benchmark::DoNotOptimize(model.CellText(row, column));
    }
    if (model.RowCount() != kParts) state.SkipWithError("the parts were not loaded");
}
BENCHMARK(BM_PropertiesShowTenThousandParts)->Unit(benchmark::kMillisecond);

// Every cell of every row: the most a scroll through the whole list can ask.
void BM_PropertiesEveryCell(benchmark::State& state) {
    LargeAttachment fixture;
    ArticlePropertiesModel model;
    Attachment a;
    fixture.group->GetById("large.rar", &a);
    fixture.group->LoadParts(&a);
    model.SetAttachment(std::move(a));
    for (auto _ : state)
        for (size_t row = 0; row < model.RowCount(); ++row)
            for (size_t column = 0; column < ArticlePropertiesModel::kColumns.size(); ++column)
                benchmark::DoNotOptimize(model.CellText(row, column));
}
BENCHMARK(BM_PropertiesEveryCell)->Unit(benchmark::kMillisecond);
}  // namespace
