// A scan against the real news server: multi-part posts are posted to a test group, then the
// group is scanned and its attachments, parts and states are checked.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "InnServer.h"
#include "app/AppCore.h"
#include "net/ReplyCode.h"
#include "store/OpenGroups.h"
#include "store/SqlStatement.h"
#include "support/RecordingUiPort.h"
#include "support/TempDataDir.h"

namespace {
const char* const kGroup = "morlavintex.test.scan";

// Posts raw yEnc articles over the program's own connection and reads the scan result straight
// from the group's attachments table. SetUp enables two slots and one retry, with a wait hook that
// returns at once. TearDown stops the run and clears the open groups.
class InnScan : public testing::Test {
protected:
    static void SetUpTestSuite() { started = InnServer::PrepareGroup(kGroup); }
    void SetUp() override {
        ASSERT_EQ(started, "") << "INN is not usable";
        core.run.SetWaitHook([](int, int64_t) {});
        core.settings.m_ConnectionRetries = 1;
        core.settings.m_RetentionDays = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot < 2 ? 1 : 0;
        Newsserver server;
        server.host = InnServer::kOpenHost;
        server.port = InnServer::kPort;
        core.settings.SetServers({server});
        ASSERT_TRUE(core.OpenQueueAndLog());
        // Every attachment filename from this run contains the tag, which RowsOfThisRun matches
        // on.
        tag = "run" + InnServer::RunTag();
    }
    void TearDown() override {
        core.run.StopAndJoin();
        OpenGroups().Clear();
    }

    // Posts one article; empty on success, else the server's reply.
    std::string Post(const std::string& subject, int part) {
        core.run.m_running = 1;
        StatusText status;
        auto stream = core.Connect(0, &status);
        if (!stream) return "no connection: " + status.Get();
        if (!stream->SendCommand("POST")) return "POST not sent";
        const std::string go = stream->GetLine(1000);
        // 340 is the server's go-ahead to send the article; any other reply is returned as the
        // failure.
        if (ReplyCode(go) != 340) return go;
        // The posted counter keeps Message-IDs unique when posts share a part number. For example,
        // part 1 of the complete file gets <tag.1.0@...> and part 1 of the broken one gets
        // <tag.1.3@...>.
        std::string article = "From: Tester <tester@example.com>\r\nNewsgroups: " + std::string(kGroup) +
                              "\r\nSubject: " + subject + "\r\nMessage-ID: <" + tag + "." + std::to_string(part) + "." +
                              std::to_string(posted++) + "@morlavintex.test>\r\n\r\n";
        // A minimal yEnc part header whose name carries the tag as well.
        article += "=ybegin part=" + std::to_string(part) + " line=128 size=30 name=" + tag + ".bin\r\n";
        // The lone '.' line ends the article on the wire.
        article += "body line of part " + std::to_string(part) + "\r\n=yend\r\n.\r\n";
        *stream << article << std::flush;
        const std::string reply = stream->GetLine(1000);
        return ReplyCode(reply) == 240 ? std::string() : reply;
    }

    struct Row {
        std::string Id;
        // As the checks below show, parts holds the announced total (3 for the broken file) and
        // partcount the parts received (2).
        int64_t parts, partcount, state, ischild;
    };
    std::vector<Row> RowsOfThisRun() {
        std::vector<Row> rows;
        SqlStatement select(*group->Database());
        select.PrepareUncached("SELECT Id,parts,partcount,state,ischild FROM attachments WHERE filename LIKE ?1 "
                               "ORDER BY state,Id");
        select.Bind(1, "%" + tag + "%");
        while (select.Step())
            rows.push_back({select.ColumnText(0), select.ColumnInt64(1), select.ColumnInt64(2), select.ColumnInt64(3),
                            select.ColumnInt64(4)});
        return rows;
    }

    static inline std::string started;
    TempDataDir data;
    RecordingUiPort ui;
    AppCore core{ui};
    std::shared_ptr<Group> group = std::make_shared<Group>();
    std::string tag;
    int posted = 0;
};
}  // namespace

TEST_F(InnScan, PostedMultiPartFilesBecomeAttachmentsWithTheirParts) {
    // A complete three-part file, an incomplete one (2 of 3 parts), and a two-file post.
    const std::string complete = "Holiday " + tag + " - \"pics-" + tag + ".jpg\" yEnc";
    const std::string incomplete = "Broken " + tag + " - \"half-" + tag + ".bin\" yEnc";
    for (int part = 1; part <= 3; ++part) ASSERT_EQ(Post(complete + " (" + std::to_string(part) + "/3)", part), "");
    // Part 3 is never posted, which leaves this file incomplete.
    for (int part = 1; part <= 2; ++part) ASSERT_EQ(Post(incomplete + " (" + std::to_string(part) + "/3)", part), "");
    // Two files announced as [1/2] and [2/2], each in two parts, form one post of several files.
    for (int file = 1; file <= 2; ++file)
        for (int part = 1; part <= 2; ++part)
            ASSERT_EQ(Post("[" + std::to_string(file) + "/2] - \"set-" + tag + ".part" + std::to_string(file) +
                               ".rar\" yEnc (" + std::to_string(part) + "/2)",
                           part),
                      "");

    group->SetName(kGroup);
    group->SetDownloadDir(data.root() + "/downloads");
    core.settings.m_MaxHeaders = 0;
    core.ScanGroup(group);
    // Waits for the scan's slot threads, then joins the watch thread before the table is read.
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(120)));
    core.run.m_watchThread.Join();

    const auto rows = RowsOfThisRun();
    ASSERT_EQ(rows.size(), 5u);  // two files, two files of one post, their parent
    // The Id is the subject with its part counter removed: '... yEnc (1/3)' becomes '... yEnc ',
    // keeping the space.
    EXPECT_EQ(rows[0].Id, complete + " ");
    EXPECT_EQ(rows[0].state, STATE_COMPLETE);
    EXPECT_EQ(rows[0].partcount, 3);
    int setFiles = 0;
    for (const auto& row : rows) {
        if (row.Id == incomplete + " ") {
            EXPECT_EQ(row.state, STATE_INCOMPLETE);
            EXPECT_EQ(row.partcount, 2);
            EXPECT_EQ(row.parts, 3);
        } else if (row.state == STATE_MULTIGROUP) {
            EXPECT_EQ(row.parts, 2);
        } else if (row.Id != complete + " ") {
            ++setFiles;
            EXPECT_EQ(row.state, STATE_COMPLETE);
            // Each file of the set is a child of that parent.
            EXPECT_EQ(row.ischild, 1);
        }
    }
    EXPECT_EQ(setFiles, 2);
    // After the scan, the first slot's status text is back to Ready....
    EXPECT_EQ(core.run.m_slotText[0].Get(), "Ready...");
}
