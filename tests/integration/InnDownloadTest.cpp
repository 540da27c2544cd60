// Downloads from a real news server: files encoded and posted by uuenview (yEnc in several
// parts, UUencode in several parts, base64 as a MIME attachment), scanned, grabbed and compared
// with the originals; then the same files again through an NZB that lists their message ids.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "InnServer.h"
#include "app/AppCore.h"
#include "support/EnvOverride.h"
#include "support/GroupRows.h"
#include "support/IdleSlots.h"
#include "support/RecordingUiPort.h"
#include "support/SampleEncoders.h"
#include "support/TempDataDir.h"

namespace {
const char* const kGroup = "morlavintex.test.download";

struct Posted {
    std::string name;
    std::string data;
};

// Runs a shell command line of this test (its paths are the test's own); stdin gets `input`.
bool RunShell(const std::string& command, const std::string& input = {}) {
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) return false;
    if (!input.empty()) std::fwrite(input.data(), 1, input.size(), pipe);
    return pclose(pipe) == 0;
}

class InnDownload : public testing::Test {
protected:
    static void SetUpTestSuite() { started = InnServer::PrepareGroup(kGroup); }

    void SetUp() override {
        ASSERT_EQ(started, "") << "INN is not usable";
        tag = InnServer::RunTag();
        core.settings.SetServers({Newsserver{"", "", InnServer::kOpenHost, 0, InnServer::kPort, 0}});
        core.settings.m_AutoCreateDirs = 1;
        core.settings.m_ConnectionRetries = 2;
        for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot < 3 ? 1 : 0;
        ASSERT_EQ(core.OpenQueueAndLog(), 1);
    }

    // Encodes and posts the file with uuenview (through INN's inews).
    void Post(const std::string& name, size_t bytes, const std::string& options, const std::string& message = {}) {
        const std::string path = temp.root() + "/" + name;
        const std::string data = RandomBytes(bytes, static_cast<uint32_t>(posted.size() + 11));
        ASSERT_TRUE(WriteFile(path, data));
        ASSERT_TRUE(RunShell("NNTPSERVER=127.0.0.1 uuenview " + options + " -p " + kGroup + " '" + path + "'", message))
            << name;
        posted.push_back({name, data});
    }

    void WaitForSlots() { ASSERT_TRUE(WaitForIdleSlots(core.run, std::chrono::seconds(120))) << "the slots did not finish"; }

    // The rows of the group that this run posted.
    std::vector<Attachment> PostedRows(Group& group) {
        std::vector<Attachment> rows;
        for (Attachment& row : ListedRows(group))
            if (row.filename.find(tag) != std::string::npos) rows.push_back(row);
        return rows;
    }

    void ExpectFilesIn(const std::string& dir) {
        for (const Posted& file : posted) {
            SCOPED_TRACE(file.name);
            ASSERT_TRUE(FileExists(dir + file.name)) << dir;
            EXPECT_TRUE(ReadFile(dir + file.name) == file.data);
        }
    }

    std::string Nzb(const std::vector<Attachment>& rows) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<nzb xmlns=\"http://www.newzbin.com/DTD/2003/nzb\">\n";
        for (const Attachment& row : rows) {
            xml += "<file poster=\"tester\" date=\"" + std::to_string(row.date) + "\" subject=\"" + tag + "\">\n";
            xml += "<groups><group>" + std::string(kGroup) + "</group></groups>\n<segments>\n";
            for (const MessageVars& part : row.partsArray)
                xml += "<segment bytes=\"" + std::to_string(part.bytes) + "\" number=\"" + std::to_string(part.partnum) +
                       "\">" + part.MessageId.substr(1, part.MessageId.size() - 2) + "</segment>\n";
            xml += "</segments>\n</file>\n";
        }
        return xml + "</nzb>\n";
    }

    static inline std::string started;
    TempDataDir temp;
    EnvOverride inewsServer{"NNTPSERVER", std::string("127.0.0.1")};
    RecordingUiPort ui;
    AppCore core{ui};
    std::string tag;
    std::vector<Posted> posted;
};

TEST_F(InnDownload, ScanGrabAndThroughAnNzb) {
    Post("yenc-" + tag + ".bin", 300000, "-y -1000");
    Post("uu-" + tag + ".bin", 60000, "-u -300");
    Post("b64-" + tag + ".bin", 30000, "-a -b",
         "Subject: b64-" + tag + ".bin attached\n\nThe file is attached.\n");

    // Scan the group and grab what this run posted.
    core.settings.m_BaseDir = temp.root() + "/scanned";
    auto group = std::make_shared<Group>();
    group->SetName(kGroup);
    group->state = 1;
    core.settings.m_subscribedGroups.push_back(group);
    core.ScanGroup(group);
    WaitForSlots();
    std::vector<Attachment> rows = PostedRows(*group);
    ASSERT_EQ(rows.size(), 3u);
    for (const Attachment& row : rows) EXPECT_EQ(row.state, STATE_COMPLETE) << row.filename;
    core.StartDownload({group, rows}, false);
    WaitForSlots();
    EXPECT_TRUE(ui.messages().empty());
    ExpectFilesIn(core.GetDownloadDir(kGroup));
    for (Attachment& row : rows) {
        Attachment logged;
        ASSERT_EQ(core.m_log->GetById(row.Id, &logged), 1);
        EXPECT_EQ(logged.state, STATE_DOWNLOADED) << row.filename;
        group->LoadParts(&row);
    }

    // The same files through an NZB that lists their message ids.
    core.settings.m_BaseDir = temp.root() + "/from-nzb";
    core.settings.m_subscribedGroups.clear();
    const std::string nzb = temp.root() + "/posted-" + tag + ".nzb";
    ASSERT_TRUE(WriteFile(nzb, Nzb(rows)));
    core.ImportNZB(nzb);
    EXPECT_TRUE(ui.messages().empty());
    core.StartDownloadThreads();
    WaitForSlots();
    ExpectFilesIn(core.settings.m_BaseDir + "/" + kGroup + "/posted-" + tag + "/");
}
}  // namespace
