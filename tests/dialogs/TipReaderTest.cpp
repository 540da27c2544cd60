/*
 * Tests TipReader, which finds tips.txt in the first given folder that has it, or else in the
 * current folder, and hands out one tip per call: Open shows the tip at or after a stored byte
 * position and Next the one after it. Comment lines starting with ';', empty lines and lines
 * starting with a blank or a tab are skipped, and reading wraps to the first tip at the end.
 * Position gives the byte offset to store so a later Open can resume. TipsFolder makes a temporary
 * folder holding the file, and CurrentFolder changes the working folder for one test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "dialogs/TipReader.h"
#include "support/TempDataDir.h"

namespace {
// A resource folder holding tips.txt with the given contents.
struct TipsFolder {
    // `temp` is declared before `folder`, so it exists when `folder` reads its root.
    TempDataDir temp;
    std::string folder = temp.root() + "/";
    explicit TipsFolder(const std::string& contents) { EXPECT_TRUE(WriteFile(folder + "tips.txt", contents)); }
};

// Runs the test body with the current folder set to `dir`, and goes back afterwards.
struct CurrentFolder {
    std::string saved;
    explicit CurrentFolder(const std::string& dir) {
        char buffer[PATH_MAX];
        // If the working folder cannot be read, "/" is restored afterwards instead.
        saved = getcwd(buffer, sizeof buffer) ? buffer : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    // Going back lets later tests run in the folder they started in.
    ~CurrentFolder() { (void)chdir(saved.c_str()); }
};

// Of these seven lines only "First tip.", "Second tip." and "Third tip." are tips.
const std::string kThreeTips =
    "; comment line\n"
    "First tip.\n"
    "\n"
    " indented, no tip\n"
    "\tindented with a tab\n"
    "Second tip.\n"
    "Third tip.\n";
}  // namespace

TEST(TipReader, ReadsTipsInOrderSkippingOthersAndWraps) {
    TipsFolder tips(kThreeTips);
    TipReader reader;
    EXPECT_EQ(reader.Open({tips.folder}, 0).tip, "First tip.");
    EXPECT_TRUE(reader.HasFile());
    EXPECT_EQ(reader.Next().tip, "Second tip.");
    EXPECT_EQ(reader.Next().tip, "Third tip.");
    // After the third tip Next wraps to the first without reporting an error.
    const TipReader::Shown wrapped = reader.Next();
    EXPECT_EQ(wrapped.tip, "First tip.");
    EXPECT_EQ(wrapped.error, "");
}

TEST(TipReader, NextShowingStartsAfterTheLastTipRead) {
    TipsFolder tips(kThreeTips);
    int64_t stored = 0;
    {
        TipReader reader;
        reader.Open({tips.folder}, 0);
        reader.Next();
        // The position after "Second tip." is stored, so reopening with it shows the tip that
        // follows.
        stored = reader.Position();
    }
    TipReader again;
    EXPECT_EQ(again.Open({tips.folder}, stored).tip, "Third tip.");
}

TEST(TipReader, PositionPastTheEndShowsTheFirstTip) {
    TipsFolder tips(kThreeTips);
    TipReader reader;
    EXPECT_EQ(reader.Open({tips.folder}, 1'000'000).tip, "First tip.");
}

TEST(TipReader, CrLfEndsALineAndLongTipsStayWhole) {
    const std::string longTip(5000, 'x');
    // CR LF ends a line, a 5000-byte line comes back whole, and a last line with no line end still
    // counts as a tip.
    TipsFolder tips("; windows line ends\r\n\r\nShort tip.\r\n" + longTip + "\r\nlast line without end");
    TipReader reader;
    EXPECT_EQ(reader.Open({tips.folder}, 0).tip, "Short tip.");
    EXPECT_EQ(reader.Next().tip, longTip);
    EXPECT_EQ(reader.Next().tip, "last line without end");
    EXPECT_EQ(reader.Next().tip, "Short tip.");
}

TEST(TipReader, FileWithoutTipsGivesTroubleOnceAndEnds) {
    // An empty file and one holding only skipped lines both give the error on Open and on every
    // Next, with the position left at 0.
    for (const std::string contents : {"", "; only comments\n\n  indented\n\tтаб\n"}) {
        TipsFolder tips(contents);
        TipReader reader;
        const TipReader::Shown shown = reader.Open({tips.folder}, 0);
        EXPECT_EQ(shown.tip, "");
        EXPECT_EQ(shown.error, "Trouble reading the tips file");
        EXPECT_EQ(reader.Next().error, "Trouble reading the tips file");
        EXPECT_EQ(reader.Position(), 0);
    }
}

TEST(TipReader, OneTipAmongCommentsIsAlwaysShown) {
    TipsFolder tips("; a\n; b\nThe only tip.\n; c\n");
    TipReader reader;
    EXPECT_EQ(reader.Open({tips.folder}, 0).tip, "The only tip.");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reader.Next().tip, "The only tip.");
}

TEST(TipReader, FailedSeekGivesTroubleOnceWithAnEmptyTip) {
    TipsFolder tips(kThreeTips);
    TipReader reader;
    // A negative position fails the seek: Open gives an empty tip and an error, yet the file stays
    // open and Next starts at the first tip.
    const TipReader::Shown shown = reader.Open({tips.folder}, -5);
    EXPECT_EQ(shown.tip, "");
    EXPECT_EQ(shown.error, "Trouble reading the tips file");
    EXPECT_TRUE(reader.HasFile());
    EXPECT_EQ(reader.Next().tip, "First tip.");
}

TEST(TipReader, MissingFileSaysSoAndHasNoFile) {
    TempDataDir empty;
    CurrentFolder inside(empty.root());
    TipReader reader;
    // With no file found, the message comes back as the tip, the given position 7 is kept, and
    // Next has nothing to show.
    const TipReader::Shown shown = reader.Open({empty.root() + "/nowhere/"}, 7);
    EXPECT_EQ(shown.tip, "Tips file does not exist in the prescribed directory");
    EXPECT_FALSE(reader.HasFile());
    EXPECT_EQ(reader.Position(), 7);
    EXPECT_EQ(reader.Next().tip, "");
}

TEST(TipReader, ResourceFolderComesBeforeTheCurrentFolder) {
    TipsFolder resources("From the resource folder.\n");
    TipsFolder current("From the current folder.\n");
    CurrentFolder inside(current.folder);
    TipReader fromResources;
    // The first folder has no file, so the second one is used and Path names the file there.
    EXPECT_EQ(fromResources.Open({current.folder + "missing/", resources.folder}, 0).tip, "From the resource folder.");
    EXPECT_EQ(fromResources.Path(), resources.folder + "tips.txt");
    TipReader fromCurrent;
    // With its only folder missing, the reader falls back to tips.txt in the current folder.
    EXPECT_EQ(fromCurrent.Open({current.folder + "missing/"}, 0).tip, "From the current folder.");
}

TEST(TipReader, ShippedTipsFileHasTipsAndNoWindowsAdvice) {
    TipReader reader;
    const TipReader::Shown first = reader.Open({std::string(MORLAVINTEX_SOURCE_DIR) + "/src/res/"}, 0);
    ASSERT_EQ(first.error, "");
    ASSERT_NE(first.tip, "");
    std::string all = first.tip;
    // Reads until the first tip comes back at a position no later than the one after it, which is
    // when the reading has wrapped.
    for (int64_t start = reader.Position();;) {
        const TipReader::Shown next = reader.Next();
        ASSERT_EQ(next.error, "");
        if (next.tip == first.tip && reader.Position() <= start) break;
        all += "\n" + next.tip;
    }
    for (const char* windowsOnly : {"Windows", "registry", ".exe", "DBGHELP", "MAPI", "C:\\"})
        EXPECT_EQ(all.find(windowsOnly), std::string::npos) << windowsOnly;
    EXPECT_NE(all.find("Shutdown when finished"), std::string::npos);
}
