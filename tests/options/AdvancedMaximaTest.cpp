// The largest numbers the Advanced page accepts, put to work in a real scan: seconds become
// milliseconds, days become seconds, and nothing wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "options/AdvancedSettingsModel.h"
#include "scan/ScanFixture.h"
#include "support/ProcessSettingsReset.h"

namespace {
class AdvancedMaxima : public ScanFixture {
protected:
    ProcessSettingsReset reset;
};
}  // namespace

TEST_F(AdvancedMaxima, AScanWithEveryNumberAtItsLargest) {
    AdvancedSettingsModel page;
    page.Load(core.settings);
    for (const AdvancedSetting setting : {AdvancedSetting::SocketTimeout, AdvancedSetting::RetentionDays,
                                          AdvancedSetting::MaxHeaders, AdvancedSetting::ConnectionRetries})
        page.SetText(AdvancedSettingsModel::IndexOf(setting), "999999999");
    ASSERT_TRUE(page.Store(core.settings));
    ASSERT_EQ(SocketTimeout.load(), 999999999);
    ASSERT_EQ(core.settings.m_RetentionDays, 999999999);

    // A header from 1971: 999999999 days reach far further back, so it stays.
    ASSERT_TRUE(group->Open());
    Attachment old;
    old.Id = old.filename = "old";
    old.newsgroup = kScanGroup;
    old.state = STATE_COMPLETE;
    old.date = 86400 * 365;
    group->AddAttachment(&old);

    FakeNntpServer server;
    server.AddArticle(Article(1, "one (1/1)", "one"));
    server.AddArticle(Article(2, "two (1/1)", "two"));
    UseServers({&server});
    Scan();

    EXPECT_EQ(Xovers(server), std::vector<std::string>{"XOVER 1-"});
    std::vector<std::string> ids;
    for (const auto& row : Rows()) ids.push_back(row.Id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"<one@example>", "<two@example>", "old"}));
}
