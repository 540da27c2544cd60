#pragma once
// The program's icon in the desktop's notification area (a system tray or status notifier
// host): the idle or busy picture, the task summary as its tip, a menu with "Show" and "E&xit",
// and a click that shows the main window. What it shows and when it changes is TrayModel's.
//
// Without a tray (a bare X server, Wayland) the icon is not seen; InTray() then says so, and the
// main window must not hide itself when minimised. GTK puts the icon back by itself when the
// tray restarts.
//
// UI thread only. Owned by the main window's desktop commands.
#include <wx/taskbar.h>

#include <functional>
#include <string>

#include "window/TrayModel.h"

class CSystemTray : public wxTaskBarIcon {
public:
    // `onShow`: "Show" or a click on the icon; `onExit`: "E&xit" (the Exit command).
    CSystemTray(std::function<void()> onShow, std::function<void()> onExit);
    ~CSystemTray() override;

    // Puts the idle icon with the tip "Morlavintex" into the tray.
    void Create();
    // The statistics tick: the busy picture while any slot thread runs. Changes the icon only
    // when the picture changed.
    void ChangeState(bool busy);
    // The task summary as the tip, cut to 126 characters; changed only when it differs.
    void ChangeTip(const std::string& text);

    // The icon is really in a tray, where the user can click it.
    bool InTray() const;
    const TrayModel& Model() const { return model; }

private:
    wxMenu* CreatePopupMenu() override;
    void ShowPicture();
    void OnMenuShow(wxCommandEvent&);
    void OnMenuExit(wxCommandEvent&);

    TrayModel model;
    std::function<void()> onShow;
    std::function<void()> onExit;
    bool iconSet = false;
};
