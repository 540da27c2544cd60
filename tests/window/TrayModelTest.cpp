/*
 * Checks the tray icon model. Tips are cut to at most 126 characters without splitting a UTF-8
 * sequence. The model starts idle with the program name as its tip. The setters report a new
 * picture or tip only when it differs from the one shown. Minimising hides the window only while
 * the icon is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "window/TrayModel.h"

TEST(TrayModel, TipIsCutAt126CharactersWithoutSplittingOne) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string ascii126(126, 'a');
    std::string umlauts;  // 130 two-byte characters
    for (int i = 0; i < 130; ++i) umlauts += "\xC3\xBC";
    std::string latin1(200, '\xA3');  // not UTF-8: one character per byte
    // 130 two-byte characters keep 126 of them, 252 bytes. A three-byte character counts once, but
    // an unfinished sequence counts byte by byte, so only its first byte fits.
    const Case cases[] = {
        {"Morlavintex", "Morlavintex"},
        {ascii126, ascii126},
        {ascii126 + "bc", ascii126},
        {umlauts, umlauts.substr(0, 252)},
        {std::string(125, 'a') + "\xE2\x82\xAC" + "tail", std::string(125, 'a') + "\xE2\x82\xAC"},
        {std::string(125, 'a') + "\xE2\x82", std::string(125, 'a') + "\xE2"},
        {latin1, latin1.substr(0, 126)},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TrayModel::CutTip(c.text), c.expected) << c.text.size();
}

TEST(TrayModel, StartsIdleWithTheProgramNameAndItsMenu) {
    TrayModel tray;
    EXPECT_EQ(tray.CurrentPicture(), TrayModel::Picture::Idle);
    EXPECT_EQ(tray.CurrentTip(), "Morlavintex");
    EXPECT_STREQ(TrayModel::kShow, "Show");
    EXPECT_STREQ(TrayModel::kExit, "E&xit");
}

TEST(TrayModel, PictureAndTipChangeOnlyWhenTheyDiffer) {
    TrayModel tray;
    EXPECT_EQ(tray.SetBusy(false), std::nullopt);
    EXPECT_EQ(tray.SetBusy(true), TrayModel::Picture::Busy);
    EXPECT_EQ(tray.SetBusy(true), std::nullopt);
    EXPECT_EQ(tray.SetBusy(false), TrayModel::Picture::Idle);

    EXPECT_EQ(tray.SetTip("Morlavintex"), std::nullopt);
    EXPECT_EQ(tray.SetTip("3 Tasks / 120 MB / 0:05 ETA"), std::string("3 Tasks / 120 MB / 0:05 ETA"));
    EXPECT_EQ(tray.SetTip("3 Tasks / 120 MB / 0:05 ETA"), std::nullopt);
    // A longer text whose cut equals the tip shown changes nothing.
    tray.SetTip(std::string(126, 'x'));
    EXPECT_EQ(tray.SetTip(std::string(300, 'x')), std::nullopt);
}

TEST(TrayModel, MinimiseHidesOnlyWhenTheIconIsInATray) {
    TrayModel tray;
    // Hiding follows the last SetIconShown call and is off at the start.
    EXPECT_FALSE(tray.HideOnMinimise());
    tray.SetIconShown(true);
    EXPECT_TRUE(tray.HideOnMinimise());
    tray.SetIconShown(false);
    EXPECT_FALSE(tray.HideOnMinimise());
}
