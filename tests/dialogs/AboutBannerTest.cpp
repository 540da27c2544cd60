/*
 * Checks AboutBanner, which builds the About box's addresses, version text and link handling from
 * BuildSettings and a build number. The banner, home page and feedback addresses all come from the
 * site host and feedback address, and all are empty when the settings are empty. The build number
 * is printed with two decimals and a dot whatever LC_NUMERIC says. A link maps to an app command,
 * a browser launch or nothing, and only the exact update command yields a command line to run.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs/AboutBanner.h"
#include "support/EnvOverride.h"
#include "support/TempDataDir.h"

namespace {
BuildSettings Site() {
    BuildSettings settings;
    settings.siteHost = "banner.example.org";
    settings.feedbackAddress = "feedback@example.org";
    settings.credits = "Thanks to everyone.";
    return settings;
}

// A locale whose decimal separator is a comma, made in a temporary folder (the machine may have
// none installed). Restores the C locale when it goes.
class CommaLocale {
public:
    // Members are built in declaration order, so temp exists before path sets LOCPATH to its
    // folder, where localedef then writes the locale.
    CommaLocale() : path("LOCPATH", temp.root()) {
        const std::string command = "localedef -i de_DE -f UTF-8 '" + temp.root() + "/de_DE.UTF-8' >/dev/null 2>&1";
        // Made is false if localedef fails or setlocale rejects the name, and the comma test then
        // stops with its message instead of checking under the wrong locale.
        made = std::system(command.c_str()) == 0 && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    // Only LC_NUMERIC was changed, so only it is set back.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    bool Made() const { return made; }

private:
    TempDataDir temp;
    EnvOverride path;
    bool made = false;
};
}  // namespace

TEST(AboutBanner, AddressesComeFromTheBuildSettings) {
    const AboutBanner about(Site(), 20260207.10);
    EXPECT_TRUE(about.HasBanner());
    // The build number shows with exactly two decimals, in the query as well as in the version
    // text.
    EXPECT_EQ(about.BannerUrl(), "https://banner.example.org/morlavintex/banner/?b=20260207.10");
    EXPECT_EQ(about.HomePageUrl(), "https://banner.example.org/");
    EXPECT_EQ(about.FeedbackUrl(), "mailto:feedback@example.org");
    EXPECT_EQ(about.Credits(), "Thanks to everyone.");
    EXPECT_EQ(about.VersionText(), "Morlavintex Build 20260207.10 (64-bit)");
    EXPECT_STREQ(AboutBanner::kTitle, "About Morlavintex");
}

TEST(AboutBanner, WithoutSettingsThereIsNoRequestBannerOrButton) {
    const AboutBanner about(BuildSettings{}, 20260207.10);
    EXPECT_FALSE(about.HasBanner());
    EXPECT_EQ(about.BannerUrl(), "");
    EXPECT_EQ(about.HomePageUrl(), "");
    EXPECT_EQ(about.FeedbackUrl(), "");
    EXPECT_EQ(about.Credits(), "");
    // With no site, even the update command gives an empty command line, so nothing is launched.
    EXPECT_TRUE(about.OnAppCmd("update").empty());
    // The program's own build names no site unless it was built with one.
    EXPECT_EQ(BuildSettings::Program().siteHost, MORLAVINTEX_TEST_SITE_HOST);
}

TEST(AboutBanner, BuildNumberUsesADotUnderACommaLocale) {
    CommaLocale comma;
    ASSERT_TRUE(comma.Made()) << "localedef could not make de_DE.UTF-8";
    char shown[32];
    // snprintf formats under the current locale, so this proves the comma is in force before
    // AboutBanner is checked.
    std::snprintf(shown, sizeof shown, "%.2f", 20260207.10);
    ASSERT_STREQ(shown, "20260207,10") << "the comma locale is not in force";
    const AboutBanner about(Site(), 20260207.10);
    EXPECT_EQ(about.BannerUrl(), "https://banner.example.org/morlavintex/banner/?b=20260207.10");
    EXPECT_EQ(about.VersionText(), "Morlavintex Build 20260207.10 (64-bit)");
}

TEST(AboutBanner, AppLinksInAnyCaseAskForTheCommandWhichIsExact) {
    const AboutBanner about(Site(), 20260207.10);
    // The scheme matches in any case, the command after it is passed on as written, and only the
    // exact lowercase update runs anything, opening the site's program page; links with other
    // schemes do nothing.
    const struct {
        const char* url;
        AboutBanner::LinkAction::Kind kind;
        const char* command;
        bool updates;
    } cases[] = {
        {"app:update", AboutBanner::LinkAction::Kind::AppCommand, "update", true},
        {"APP:update", AboutBanner::LinkAction::Kind::AppCommand, "update", true},
        {"App:update", AboutBanner::LinkAction::Kind::AppCommand, "update", true},
        {"app:UPDATE", AboutBanner::LinkAction::Kind::AppCommand, "UPDATE", false},
        {"app:other", AboutBanner::LinkAction::Kind::AppCommand, "other", false},
        {"http://banner.example.org/plain", AboutBanner::LinkAction::Kind::Nothing, "", false},
        {"file:///etc/passwd", AboutBanner::LinkAction::Kind::Nothing, "", false},
        {"javascript:alert(1)", AboutBanner::LinkAction::Kind::Nothing, "", false},
    };
    for (const auto& c : cases) {
        const AboutBanner::LinkAction action = about.OnLink(c.url);
        EXPECT_EQ(action.kind, c.kind) << c.url;
        EXPECT_EQ(action.command, c.command) << c.url;
        const std::vector<std::string> run = about.OnAppCmd(action.command);
        if (c.updates)
            EXPECT_EQ(run, (std::vector<std::string>{"xdg-open", "https://banner.example.org/morlavintex/"})) << c.url;
        else
            EXPECT_TRUE(run.empty()) << c.url;
    }
    // A web address goes to the browser with its query unchanged, ampersands included.
    const AboutBanner::LinkAction web = about.OnLink("https://banner.example.org/news?a=1&b=2");
    EXPECT_EQ(web.kind, AboutBanner::LinkAction::Kind::Browser);
    EXPECT_EQ(web.argv, (std::vector<std::string>{"xdg-open", "https://banner.example.org/news?a=1&b=2"}));
}

TEST(AboutBanner, NewVersionInTheTitleShowsTheBox) {
    // The title must hold the two words in that order with a space, in any case; reversed or run
    // together they do not count.
    EXPECT_TRUE(AboutBanner::TitleShowsAboutBox("A new version is out"));
    EXPECT_TRUE(AboutBanner::TitleShowsAboutBox("NEW VERSION 2026"));
    EXPECT_TRUE(AboutBanner::TitleShowsAboutBox("Get the New Version!"));
    EXPECT_FALSE(AboutBanner::TitleShowsAboutBox("A version that is new"));
    EXPECT_FALSE(AboutBanner::TitleShowsAboutBox("newversion"));
    EXPECT_FALSE(AboutBanner::TitleShowsAboutBox(""));
    // PageTitle finds tags in any case and with attributes, and gives empty text when there is no
    // title or no closing tag.
    EXPECT_EQ(AboutBanner::PageTitle("<html><HEAD><Title lang=en>New Version</TITLE></head></html>"), "New Version");
    EXPECT_EQ(AboutBanner::PageTitle("<html><body>no title</body></html>"), "");
    EXPECT_EQ(AboutBanner::PageTitle("<title>unclosed"), "");
}
