/*
 * Builds the About box's texts and addresses from the build settings and the build number, and
 * sorts banner links by kind. Every site address is empty when no site host is set. Link and title
 * checks compare lowercased text, so letter case does not matter.
 */
#include "dialogs/AboutBanner.h"

#include <algorithm>
#include <cctype>

#include "store/BuildNumber.h"

namespace {
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    // Only the prefix taken from the text is lowered, so the prefixes passed in must already be
    // lowercase.
    return text.size() >= prefix.size() && Lowered(text.substr(0, prefix.size())) == prefix;
}
}  // namespace

AboutBanner::AboutBanner(BuildSettings buildSettings, double build)
    : settings(std::move(buildSettings)), buildNumber(build) {}

std::string AboutBanner::VersionText() const {
    // The pointer size in bytes times 8 gives the width: 8 bytes makes "64-bit".
    return "Morlavintex Build " + FormatBuildNumber(buildNumber) + " (" + std::to_string(sizeof(void*) * 8) + "-bit)";
}

std::string AboutBanner::BannerUrl() const {
    if (!HasBanner()) return {};
    return "https://" + settings.siteHost + kBannerPath + FormatBuildNumber(buildNumber);
}

std::string AboutBanner::HomePageUrl() const { return HasBanner() ? "https://" + settings.siteHost + "/" : std::string(); }

std::string AboutBanner::DownloadPageUrl() const {
    return HasBanner() ? "https://" + settings.siteHost + kDownloadPath : std::string();
}

std::string AboutBanner::FeedbackUrl() const {
    return settings.feedbackAddress.empty() ? std::string() : "mailto:" + settings.feedbackAddress;
}

AboutBanner::LinkAction AboutBanner::OnLink(const std::string& url) const {
    LinkAction action;
    if (StartsWithIgnoringCase(url, "app:")) {
        action.kind = LinkAction::Kind::AppCommand;
        // 4 is the length of "app:", so "APP:update" gives the command "update".
        action.command = url.substr(4);
    } else if (StartsWithIgnoringCase(url, "https://")) {
        action.kind = LinkAction::Kind::Browser;
        action.argv = {"xdg-open", url};
    }
    return action;
}

std::vector<std::string> AboutBanner::OnAppCmd(const std::string& command) const {
    if (command != "update" || !HasBanner()) return {};
    return {"xdg-open", DownloadPageUrl()};
}

bool AboutBanner::TitleShowsAboutBox(const std::string& title) {
    return Lowered(title).find("new version") != std::string::npos;
}

std::string AboutBanner::PageTitle(const std::string& html) {
    const std::string lowered = Lowered(html);
    size_t open = lowered.find("<title");
    if (open == std::string::npos) return {};
    // Skips to the end of the opening tag so that attributes stay out of the title. tolower keeps
    // the length, so positions in the lowered copy fit the original: "<TITLE lang=x>Hi</TITLE>"
    // gives "Hi".
    open = lowered.find('>', open);
    if (open == std::string::npos) return {};
    const size_t close = lowered.find("</title", open);
    if (close == std::string::npos) return {};
    return html.substr(open + 1, close - open - 1);
}
