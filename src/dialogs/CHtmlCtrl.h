#pragma once
// The About box's banner: the maker's small web page, fetched over verified HTTPS (BannerFetch)
// and shown in an HTML view that runs no scripts and loads nothing on its own: every image,
// frame or other address the page names is blocked. A link "app:COMMAND" (the prefix in any
// letter case) is a program command (OnAppCmd); an http:// or https:// link opens in the user's browser;
// anything else does nothing. A page whose title holds "new version" calls `onNewVersion`,
// which shows the About box. The control stays hidden until a page has arrived; it has no
// context menu.
//
// UI thread only. The fetch's worker reaches the control only through its own event queue, and
// the destructor cancels and joins that worker first.
#include <wx/html/htmlwin.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/AboutBanner.h"
#include "dialogs/BannerFetch.h"

class CHtmlCtrl : public wxHtmlWindow {
public:
    CHtmlCtrl(wxWindow* parent, const AboutBanner& about, std::function<void()> onNewVersion);
    ~CHtmlCtrl() override;

    // Fetches the banner page, unless the build names no site (then nothing is requested).
    void NavigateBanner();
    // A program command from the banner: "update" opens the download page in the browser.
    void OnAppCmd(const std::string& command);

    // Whether a page has been shown (for the program's UI report).
    bool HasPage() const { return pageShown; }

protected:
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
    void OnSetTitle(const wxString& title) override;

private:
    void OnFetched(const BannerFetch::Result& result);

    const AboutBanner& about;
    std::function<void()> onNewVersion;
    std::unique_ptr<BannerFetch> fetch;
    bool pageShown = false;
};
