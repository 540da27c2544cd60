#pragma once
// What the tray icon shows and when it changes, without a display. The window's tray icon holds
// one and asks it on every statistics tick; it tells the icon to change only when something did.
//
// UI thread only.
#include <cstddef>
#include <optional>
#include <string>

class TrayModel {
public:
    static constexpr const char* kInitialTip = "Morlavintex";
    // The tip holds at most this many characters; longer text is cut.
    static constexpr size_t kTipCharacters = 126;
    // The icon's menu: "Show" (the default item, also a left click) and "E&xit".
    static constexpr const char* kShow = "Show";
    static constexpr const char* kExit = "E&xit";

    enum class Picture { Idle, Busy };

    // Cuts text to kTipCharacters characters, never inside a UTF-8 sequence. Bytes that are not
    // UTF-8 (a Latin-1 subject) count one character each.
    static std::string CutTip(const std::string& text);

    // The statistics tick: busy while any slot thread runs. Returns the picture to give the
    // icon when it changed, nothing when it is the one shown.
    std::optional<Picture> SetBusy(bool busy);
    // The tip (the task summary). Returns the cut text when it changed, nothing otherwise.
    std::optional<std::string> SetTip(const std::string& text);

    Picture CurrentPicture() const { return picture; }
    const std::string& CurrentTip() const { return tip; }

    // Whether the icon is really in a tray. Without one (no status notifier host, a bare X
    // server) minimising must not hide the window, or it could never be shown again.
    void SetIconShown(bool shown) { iconShown = shown; }
    bool HideOnMinimise() const { return iconShown; }

private:
    Picture picture = Picture::Idle;
    std::string tip = kInitialTip;
    bool iconShown = false;
};
