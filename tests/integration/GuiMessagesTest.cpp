// The message windows against the real news server, one session each: with a group selected a
// text is posted up to the server's 240 box; a one-part text is read with a double click and
// answered; a multi-part file cannot be read, but its Properties list its parts and the second
// part is read from there. A screenshot of each window.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "GuiSession.h"
#include "InnServer.h"
#include "dialogs/ArticleText.h"
#include "dialogs/CancelToken.h"
#include "dialogs/MessageDialogTexts.h"
#include "dialogs/PostOutcome.h"
#include "dialogs/ViewMessageModel.h"
#include "net/skstream.h"
#include "slots/StatusText.h"
#include "store/DataDir.h"
#include "support/FakeNntpServer.h"
#include "support/PlainConnect.h"

namespace {
const char* const kGroup = "morlavintex.test.messages.window";
const char* const kFrom = "Tester <tester@example.com>";

class GuiMessages : public GuiProgramTest {
protected:
    static void SetUpTestSuite() { started = InnServer::PrepareGroup(kGroup); }

    // What the reading tests read, posted once per run under its own tag: a text of one part
    // (posted as the Post Message window does) and a file of two yEnc parts (uuenview).
    void EnsurePosted() {
        if (!tag.empty()) return;
        const std::string runTag = InnServer::RunTag();
        Newsserver server;
        server.host = InnServer::kOpenHost;
        server.port = InnServer::kPort;
        StatusText status;
        CancelToken cancel;
        std::unique_ptr<skstream> stream = PlainConnect(server, status, cancel);
        ASSERT_TRUE(stream) << status.Get();
        const ArticleTextResult text = ArticleText("Newsgroups: " + std::string(kGroup) + "\nFrom: " + kFrom +
                                                   "\nSubject: Hello " + runTag + "\n\nBody of " + runTag + "\n");
        ASSERT_EQ(PostOutcome::From(PostArticle(*stream, text.wire)).result, PostOutcome::Result::Posted);
        PostFile(kGroup, "pic-" + runTag + ".bin", 150000, 1000);  // two parts
        ASSERT_FALSE(HasFailure());
        tag = runTag;
    }

    // The program with the group and the news server, its window focused.
    pid_t Start() {
        EXPECT_TRUE(WriteInnSettings(kGroup, "", "[UserInfo]\nName=" + std::string(kFrom) + "\n"));
        const pid_t program = StartFirst();
        windowId = WindowId();
        Focus(windowId);
        return program;
    }
    std::string SelectGroup() {
        EXPECT_EQ(Click(Line(SettledReport(), "group 0 at")), 0);
        return ReportWhen("list shows", kGroup);
    }
    // Scans the group and lists this run's two rows: the text (textRow) and the file (fileRow).
    std::string ScanAndFilter() {
        SelectGroup();
        std::string shown = ScanShownGroup();
        EXPECT_EQ(Click(Line(shown, "filter at")), 0);
        EXPECT_EQ(Xdotool({"type", "--delay", "20", tag}), 0);
        shown = ReportWhen("list rows", "2");
        textRow = RowWith(shown, "Hello " + tag);
        fileRow = RowWith(shown, "pic-" + tag + ".bin");
        EXPECT_GE(textRow, 0) << shown;
        EXPECT_GE(fileRow, 0) << shown;
        return shown;
    }
    std::string RowKey(long row) const { return "list row " + std::to_string(row); }

    // Every visible window with the title.
    std::vector<std::string> WindowIds(const std::string& title) {
        const std::string found = temp.root() + "/window-ids";
        std::remove(found.c_str());  // the output is appended to
        RunToEnd(Command({"xdotool", "search", "--onlyvisible", "--name", title}, env, {}, found));
        std::istringstream ids(ReadFile(found));
        std::vector<std::string> result;
        for (std::string id; std::getline(ids, id);)
            if (!id.empty()) result.push_back(id);
        return result;
    }
    // A report asked for meanwhile brought the main window forward: the test gives the window
    // the keyboard.
    void Focus(const std::string& windowId) { EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0); }
    // The box the commands raised, titled as the main window.
    std::string Box(const std::string& mainWindow) {
        std::string box;
        EXPECT_TRUE(WaitUntil([&] {
            for (const std::string& id : WindowIds("^Morlavintex$"))
                if (id != mainWindow) box = id;
            return !box.empty();
        }));
        return box;
    }
    // OK closes it.
    void CloseBox(const std::string& mainWindow) {
        Focus(Box(mainWindow));
        EXPECT_EQ(Keys({"Return"}), 0);
        ReportWhen("box open", "0");
    }
    int DoubleClick(const std::string& where) {
        std::istringstream point(where);
        std::string x, y;
        point >> x >> y;
        return Xdotool({"mousemove", "--sync", x, y, "click", "--repeat", "2", "--delay", "60", "1"});
    }
    // The pointer is often there already from a left click, and "mousemove --sync" then waits
    // for a motion that never comes: the move is not waited for (the click follows it in order).
    int RightClick(const std::string& where) {
        std::istringstream point(where);
        std::string x, y;
        point >> x >> y;
        return Xdotool({"mousemove", x, y, "click", "3"});
    }
    static bool Holds(const std::string& report, const std::string& key, const std::string& text) {
        return Line(report, key).find(text) != std::string::npos;
    }

    static inline std::string started;
    static inline std::string tag;  // of what EnsurePosted posted
    std::string windowId;
    long textRow = -1;
    long fileRow = -1;
};
}  // namespace

TEST_F(GuiMessages, PostMessage) {
    ASSERT_EQ(started, "") << "INN is not usable";
    const std::string postTag = InnServer::RunTag();
    const pid_t program = Start();

    // Post Message needs a selected group.
    EXPECT_EQ(Keys({"ctrl+p"}), 0);
    std::string shown = ReportWhen("box open", "1");
    EXPECT_EQ(Line(shown, "box"), "Please select a newsgroup first");
    EXPECT_EQ(Line(shown, "box icon"), "error");
    CloseBox(windowId);

    // With the group selected it opens, filled in; the subject and a body are typed.
    SelectGroup();
    EXPECT_EQ(Keys({"ctrl+p"}), 0);
    shown = ReportWhen("post window", "1");
    EXPECT_EQ(Line(shown, "post text"), std::string("Newsgroups: ") + kGroup +
                                            "\\nDistribution: world\\nFollowup-To: \\nFrom: " + kFrom +
                                            "\\nOrganization: \\nSubject: \\nKeywords: \\n\\n");
    const std::vector<std::string> postWindows = WindowIds("^Post Message$");
    ASSERT_EQ(postWindows.size(), 1u);
    Focus(postWindows[0]);
    EXPECT_EQ(Click(Line(shown, "post text at")), 0);
    EXPECT_EQ(Keys({"ctrl+Home", "Down", "Down", "Down", "Down", "Down", "End"}), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", "Posted " + postTag}), 0);
    EXPECT_EQ(Keys({"ctrl+End"}), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", "Body of " + postTag}), 0);
    shown = ReportWhen([&](const std::string& s) { return Holds(s, "post text", "Body of " + postTag); }, "typed");
    EXPECT_TRUE(Holds(shown, "post text", "\\nSubject: Posted " + postTag + "\\n")) << Line(shown, "post text");

    // Post!: the server's 240 line alone, with the information icon.
    EXPECT_EQ(Click(Line(shown, "post button at")), 0);
    Box(windowId);
    Screenshot("gui-messages-post");  // before a report brings the main window up
    shown = ReportWhen("boxes", "2");
    EXPECT_EQ(Line(shown, "box").substr(0, 4), "240 ") << Line(shown, "box");
    EXPECT_EQ(Line(shown, "box icon"), "information");
    EXPECT_EQ(Line(shown, "post status"), "Posting...");
    CloseBox(windowId);
    ReportWhen("post enabled", "1");
    // Escape is Close there, also after the Post! button went grey under the keyboard.
    EXPECT_EQ(Xdotool({"windowactivate", "--sync", postWindows[0]}), 0);
    EXPECT_EQ(Keys({"Escape"}), 0);
    ReportWhen("post window", "0");

    ExitWithKey(program, windowId);
}

TEST_F(GuiMessages, ReadMessage) {
    ASSERT_EQ(started, "") << "INN is not usable";
    ASSERT_NO_FATAL_FAILURE(EnsurePosted());
    const pid_t program = Start();
    std::string shown = ScanAndFilter();
    ASSERT_GE(textRow, 0);

    // A double click reads the one-part row; it is marked read at once.
    EXPECT_EQ(DoubleClick(Line(shown, RowKey(textRow) + " at")), 0);
    shown = ReportWhen("read status", "Ready...");
    EXPECT_EQ(Line(shown, "read window"), "1");
    EXPECT_TRUE(Holds(shown, "read text", "Subject: Hello " + tag + "\\n")) << Line(shown, "read text");
    EXPECT_TRUE(Holds(shown, "read text", "\\n\\nBody of " + tag + "\\n")) << Line(shown, "read text");
    Screenshot("gui-messages-read");
    shown = ReportWhen(RowKey(textRow) + " state", "5");

    // Post Reply answers it: "Re: " and the quoted body.
    EXPECT_EQ(Click(Line(shown, "read reply at")), 0);
    shown = ReportWhen("post window", "1");
    EXPECT_TRUE(Holds(shown, "post text", "\\nSubject: Re: Hello " + tag + "\\n")) << Line(shown, "post text");
    EXPECT_TRUE(Holds(shown, "post text", "\\n> Body of " + tag + "\\n")) << Line(shown, "post text");
    EXPECT_EQ(Click(Line(shown, "post close at")), 0);
    shown = ReportWhen("post window", "0");
    EXPECT_EQ(Click(Line(shown, "read close at")), 0);
    ReportWhen("read window", "0");

    ExitWithKey(program, windowId);
}

TEST_F(GuiMessages, PropertiesAndReadingAPart) {
    ASSERT_EQ(started, "") << "INN is not usable";
    ASSERT_NO_FATAL_FAILURE(EnsurePosted());
    const pid_t program = Start();
    std::string shown = ScanAndFilter();
    ASSERT_GE(fileRow, 0);
    const std::string fileKey = RowKey(fileRow);

    // The file cannot be read as one article.
    EXPECT_EQ(Click(Line(shown, fileKey + " at")), 0);
    EXPECT_EQ(Keys({"ctrl+v"}), 0);
    shown = ReportWhen("box open", "1");
    EXPECT_EQ(Line(shown, "box"), "This is a multipart attachment, you can't read it.");
    EXPECT_EQ(Line(shown, "box icon"), "error");
    CloseBox(windowId);

    // Properties (the row's menu, its last entry) lists its two parts.
    EXPECT_EQ(RightClick(Line(shown, fileKey + " at")), 0);
    EXPECT_EQ(Keys({"Up", "Return"}), 0);
    shown = ReportWhen("properties rows", "2");
    EXPECT_EQ(Line(shown, "properties window"), "1");
    const std::string secondPart = Line(shown, "properties row 1");
    EXPECT_EQ(secondPart.substr(0, 5), "2 | <") << secondPart;
    Screenshot("gui-messages-properties");

    // Its second part, read from the Properties window; the row's state stays.
    const std::vector<std::string> propertiesWindows = WindowIds("^Properties$");
    ASSERT_EQ(propertiesWindows.size(), 1u);
    Focus(propertiesWindows[0]);
    EXPECT_EQ(Click(Line(shown, "properties row 1 at")), 0);
    EXPECT_EQ(RightClick(Line(shown, "properties row 1 at")), 0);
    EXPECT_EQ(Keys({"Down", "Return"}), 0);
    const std::string partId = secondPart.substr(4, secondPart.find(" | ", 4) - 4);
    shown = ReportWhen([&](const std::string& s) {
        return Line(s, "read status") == "Ready..." && Holds(s, "read text", "Message-ID: " + partId);
    }, "the second part");
    EXPECT_TRUE(Holds(shown, "read text", "=ybegin part=2")) << Line(shown, "read text");
    EXPECT_EQ(Line(shown, fileKey + " state"), "1");
    Screenshot("gui-messages-part");

    // While visible, Properties follows the list's selection (the list keeps the keyboard: the
    // arrow key moves its selection to the text row); twice as wide, its children keep their
    // places, scaled.
    Focus(windowId);
    EXPECT_EQ(Keys({textRow > fileRow ? "Down" : "Up"}), 0);
    shown = ReportWhen("properties rows", "1");
    EXPECT_TRUE(Holds(shown, "properties row 0", "1 | <")) << Line(shown, "properties row 0");
    std::istringstream client(Line(shown, "properties client"));
    int width = 0, height = 0;
    client >> width >> height;
    const std::string before = Line(shown, "properties children");
    EXPECT_EQ(Xdotool({"windowsize", "--sync", propertiesWindows[0], std::to_string(2 * width), std::to_string(height)}),
              0);
    shown = ReportWhen([&](const std::string& s) { return Line(s, "properties children") != before; }, "resized");
    int x = 0, y = 0, w = 0, h = 0, x2 = 0, y2 = 0, w2 = 0, h2 = 0;
    std::istringstream(before) >> x >> y >> w >> h;
    std::istringstream(Line(shown, "properties children")) >> x2 >> y2 >> w2 >> h2;
    EXPECT_NEAR(w2, 2 * w, 2) << before << " -> " << Line(shown, "properties children");
    EXPECT_EQ(h2, h);

    // Escape hides it.
    Focus(propertiesWindows[0]);
    EXPECT_EQ(Keys({"Escape"}), 0);
    ReportWhen("properties window", "0");

    ExitWithKey(program, windowId);
}

// An article whose body never ends, from a news server of the test's own: the window stays
// answering, shows the first 1 MiB in lines no longer than a posted line may be, says that the
// rest was cut, and Post Reply opens on it.
TEST_F(GuiMessages, ReadingAnArticleWithoutEnd) {
    FakeNntpServer fake;
    FakeConnectionScript endless;
    endless.endlessBody = true;
    fake.SetDefaultScript(endless);
    FakeArticle article;
    article.messageId = "<endless@example.com>";
    article.group = "alt.test.endless";
    article.number = 1;
    article.subject = "Endless";
    article.body = std::string(200000, 'w') + "\r\n";  // one long line first, then lines for ever
    fake.AddArticle(article);
    ASSERT_TRUE(EnsureDataDir());
    ASSERT_TRUE(WriteFile(temp.dataDir() + "Morlavintex.ini",
                          "[Groups]\nGroup0=alt.test.endless\n[Newsservers]\nServer0=127.0.0.1\nServer0Port=" +
                              std::to_string(fake.port()) + "\n[Advanced]\nRetentionDays=0\n"));
    const pid_t program = StartFirst();
    windowId = WindowId();
    Focus(windowId);
    EXPECT_EQ(Click(Line(SettledReport(), "group 0 at")), 0);
    ReportWhen("list shows", "alt.test.endless");
    std::string shown = ScanShownGroup();
    ASSERT_EQ(Line(shown, "list rows"), "1") << shown;

    EXPECT_EQ(DoubleClick(Line(shown, RowKey(0) + " at")), 0);
    shown = ReportWhen("read status", kArticleTooLarge);
    const std::string text = Line(shown, "read text");
    size_t longest = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find("\\n", start), text.size());
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    EXPECT_LE(longest, ViewMessageModel::kLineBytes);
    EXPECT_TRUE(Holds(shown, "read text", "\\nwwww")) << text.substr(0, 2000);
    EXPECT_TRUE(text.ends_with(std::string("\\n") + ViewMessageModel::kCutNote + "\\n")) << text.substr(text.size() - 200);
    Screenshot("gui-messages-read-endless");

    EXPECT_EQ(Click(Line(shown, "read reply at")), 0);
    shown = ReportWhen("post window", "1");
    EXPECT_TRUE(Holds(shown, "post text", "\\nSubject: Re: Endless\\n")) << Line(shown, "post text").substr(0, 2000);
    EXPECT_TRUE(Holds(shown, "post text", "\\n> wwww")) << Line(shown, "post text").substr(0, 2000);
    Screenshot("gui-messages-reply-endless");
    EXPECT_EQ(Click(Line(shown, "post close at")), 0);
    shown = ReportWhen("post window", "0");
    EXPECT_EQ(Click(Line(shown, "read close at")), 0);
    ReportWhen("read window", "0");
    ExitWithKey(program, windowId);
}
