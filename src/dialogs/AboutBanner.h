#pragma once
// What the About box decides, without a display: its texts, the banner's address, what a link
// on the banner does, and whether a banner page shows the box by itself. The banner is the
// maker's small web page, fetched over verified HTTPS (BannerFetch) and shown in an HTML view
// that runs no scripts and loads nothing else.
//
// The maker's site is a build setting: with no host, there is no request, no banner and no
// link buttons; with no feedback address, no feedback button; with no credits, no credits text.
//
// Any thread (it only computes).
#include <string>
#include <vector>

#include "app/BuildSettings.h"

class AboutBanner {
public:
    static constexpr const char* kTitle = "About Morlavintex";
    static constexpr const char* kBannerPath = "/morlavintex/banner/?b=";
    static constexpr const char* kDownloadPath = "/morlavintex/";

    AboutBanner(BuildSettings settings, double buildNumber);

    // "Morlavintex Build 20260207.10 (64-bit)": the number in the C locale.
    std::string VersionText() const;

    // A banner is fetched and shown: the build names the maker's site.
    bool HasBanner() const { return !settings.siteHost.empty(); }
    // "https://HOST/morlavintex/banner/?b=20260207.10"; empty without a site.
    std::string BannerUrl() const;
    // The home page button's address ("https://HOST/"); empty without a site (no button).
    std::string HomePageUrl() const;
    // The page the "update" command opens: the download page, never an installer itself.
    std::string DownloadPageUrl() const;
    // The feedback button's "mailto:" address; empty without one (no button).
    std::string FeedbackUrl() const;
    // The credits text; empty: none shown.
    const std::string& Credits() const { return settings.credits; }

    // What a click on a link of the banner does.
    struct LinkAction {
        enum class Kind {
            Nothing,
            AppCommand,  // "app:" in any letter case: `command` is what follows
            Browser,     // an https:// address: opened in the user's browser with `argv`
        };
        Kind kind = Kind::Nothing;
        std::string command;
        std::vector<std::string> argv;
    };
    LinkAction OnLink(const std::string& url) const;

    // A program command from the banner ("update", exact letter case): the argument vector that
    // opens the download page in the browser; empty for any other command, or without a site.
    std::vector<std::string> OnAppCmd(const std::string& command) const;

    // A page whose title holds "new version" in any letter case shows the About box by itself.
    static bool TitleShowsAboutBox(const std::string& title);
    // The text of a page's <title> element; empty when it has none.
    static std::string PageTitle(const std::string& html);

private:
    BuildSettings settings;
    double buildNumber;
};
