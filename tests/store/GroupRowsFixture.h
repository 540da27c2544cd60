#pragma once
// A fixture for the row tests: a private data folder, captured messages, the two list settings
// restored afterwards, and helpers that store scanned articles the way the scanner does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "store/AttachmentColumns.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "store/ProcessSettings.h"
#include "store/SqlStatement.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

// Restores UseMultiGroups, ShowIncomplete and UseLog when it goes.
class ListSettingsGuard {
public:
    ~ListSettingsGuard() {
        UseMultiGroups = multi;
        ShowIncomplete = incomplete;
        UseLog = log;
    }

private:
    int multi = UseMultiGroups;
    int incomplete = ShowIncomplete;
    int log = UseLog;
};

class GroupRows : public ::testing::Test {
protected:
    void SetUp() override {
        UseMultiGroups = 1;
        ShowIncomplete = 1;
    }
    void TearDown() override { OpenGroups().Clear(); }

    static std::shared_ptr<Group> Newsgroup(const std::string& name = "alt.binaries.test") {
        auto group = std::make_shared<Group>();
        EXPECT_EQ(group->Open(name), 1);
        return group;
    }
    static std::shared_ptr<Group> Reserved(const std::string& name) {
        auto group = Group::MakeReserved(name);
        EXPECT_EQ(group->Open(), 1);
        return group;
    }

    // The record and the article of part `part` of `total` of a file, as the scanner makes them:
    // the subject is the file's base (its Id) followed by the part counter.
    struct Posted {
        Attachment record;
        MessageVars article;
    };
    Posted Post(const std::string& base, int part, int total, int64_t date = 1000, int64_t bytes = 10000) {
        Posted p;
        p.record.Id = base;
        p.record.filename = base + " (" + std::to_string(part) + "/" + std::to_string(total) + ")";
        p.record.email = "poster@example.org";
        p.record.parts = total;
        p.record.state = STATE_INCOMPLETE;
        p.record.newsgroup = "alt.binaries.test";
        p.record.date = date;
        p.article.MessageId = "<" + base + "." + std::to_string(part) + "@test>";
        p.article.attachment = base;
        p.article.ArticleId = ++articleNumber;
        p.article.bytes = bytes;
        p.article.lines = static_cast<int32_t>(bytes / 100);
        p.article.partnum = part;
        return p;
    }
    // Stores one article; returns AddAttachment's result.
    int Store(Group& group, const std::string& base, int part, int total, int64_t date = 1000,
              int64_t bytes = 10000) {
        Posted p = Post(base, part, total, date, bytes);
        return group.AddAttachment(&p.record, &p.article);
    }
    // Stores every part of a file.
    void StoreFile(Group& group, const std::string& base, int total, int64_t date = 1000, int64_t bytes = 10000) {
        for (int part = 1; part <= total; ++part) ASSERT_EQ(Store(group, base, part, total, date, bytes), 1);
    }

    static Attachment Row(Group& group, const std::string& id) {
        Attachment a;
        EXPECT_EQ(group.GetById(id, &a), 1) << id;
        return a;
    }
    // Every stored field of a record, for comparing two records whole.
    static auto StoredFields(const Attachment& a) {
        return std::make_tuple(a.Id, a.filename, a.email, a.bytes, a.lines, a.parts, a.newsgroup, a.state, a.isnew,
                               a.dir, a.date, a.ischild, a.expanded, a.multigroup, a.sortorder, a.visible,
                               a.partcount);
    }
    // The Ids of the listed rows in list order, read from the table.
    static std::vector<std::string> ListedIds(Group& group) {
        std::vector<std::string> ids;
        const int64_t count = group.Count();
        for (int64_t row = 0; row < count; ++row) {
            Attachment a;
            EXPECT_EQ(group.GetAt(row, &a, Group::CacheUse::Bypass), 1) << row;
            ids.push_back(a.Id);
        }
        return ids;
    }
    // Writes a row as it is, past every rule of storing.
    static void Insert(Group& group, const Attachment& a) {
        auto database = group.Database();
        SqlStatement insert(*database);
        ASSERT_TRUE(insert.Prepare(std::string("INSERT INTO attachments (") + kAttachmentColumns +
                                   ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        BindAttachment(insert, a);
        ASSERT_EQ(insert.StepChanges(), 1);
    }
    static Attachment Make(const std::string& id, int32_t state, int32_t sortorder, int32_t visible = 1,
                           int32_t ischild = 0, int64_t date = 0, const std::string& multigroup = "") {
        Attachment a;
        a.Id = id;
        a.filename = id;
        a.state = state;
        a.sortorder = sortorder;
        a.visible = visible;
        a.ischild = ischild;
        a.date = date;
        a.multigroup = multigroup;
        return a;
    }
    static int64_t Scalar(Group& group, const std::string& sql) {
        auto database = group.Database();
        SqlStatement statement(*database);
        statement.PrepareUncached(sql);
        return statement.StepScalar();
    }

    TempDataDir dir;
    MessageCapture messages;
    ListSettingsGuard settings;
    int64_t articleNumber = 3'000'000'000;  // article numbers pass 2^31 on real servers
};

// The base subject of file `file` of a multi-file post: [NN/MM] "name.partNN.rar" yEnc. Every
// file of one post gets the key "name.part.rar" yEnc (/) (with the quotes).
inline std::string FamilyFile(const std::string& name, int file, int files) {
    auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return "[" + two(file) + "/" + two(files) + "] \"" + name + ".part" + two(file) + ".rar\" yEnc";
}
inline std::string FamilyKey(const std::string& name) { return "\"" + name + ".part.rar\" yEnc (/)"; }
