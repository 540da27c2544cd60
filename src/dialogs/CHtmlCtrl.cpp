#include "dialogs/CHtmlCtrl.h"

#include "app/DesktopOpener.h"
#include "store/Log.h"
#include "widgets/CWxText.h"

CHtmlCtrl::CHtmlCtrl(wxWindow* parent, const AboutBanner& banner, std::function<void()> newVersion)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_NONE),
      about(banner),
      onNewVersion(std::move(newVersion)) {
    Hide();
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});  // no menu of the view's own
}

// The worker must not deliver into a control that is going: stop it first.
CHtmlCtrl::~CHtmlCtrl() { fetch.reset(); }

void CHtmlCtrl::NavigateBanner() {
    if (!about.HasBanner()) return;
    fetch.reset();
    fetch = std::make_unique<BannerFetch>(about.BannerUrl(), BannerFetch::Options{}, [this](BannerFetch::Result result) {
        // On the fetch's worker: the control's own queue carries the page to the UI thread, and
        // drops it when the control is destroyed first.
        CallAfter([this, result = std::move(result)] { OnFetched(result); });
    });
}

void CHtmlCtrl::OnFetched(const BannerFetch::Result& result) {
    if (!result.ok) {
        Log("Banner not shown: %s\n", result.error.c_str());
        return;
    }
    SetPage(ToWx(result.body));
    pageShown = true;
    Show();
    GetParent()->Layout();
}

wxHtmlOpeningStatus CHtmlCtrl::OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const { return wxHTML_BLOCK; }

void CHtmlCtrl::OnLinkClicked(const wxHtmlLinkInfo& link) {
    const AboutBanner::LinkAction action = about.OnLink(FromWx(link.GetHref()));
    switch (action.kind) {
    case AboutBanner::LinkAction::Kind::AppCommand: OnAppCmd(action.command); break;
    case AboutBanner::LinkAction::Kind::Browser: StartDetached(action.argv); break;
    case AboutBanner::LinkAction::Kind::Nothing: break;
    }
}

void CHtmlCtrl::OnAppCmd(const std::string& command) {
    const std::vector<std::string> argv = about.OnAppCmd(command);
    if (!argv.empty()) StartDetached(argv);
}

void CHtmlCtrl::OnSetTitle(const wxString& title) {
    if (AboutBanner::TitleShowsAboutBox(FromWx(title)) && onNewVersion) onNewVersion();
}
