/*
 * Wraps wxTaskBarIcon: the constructor binds the menu's ids and the icon's left clicks to the
 * onShow and onExit callbacks. Busy state and tip both go through TrayModel, which reports whether
 * anything changed, so SetIcon is called only on a real change. ShowPicture records whether
 * SetIcon succeeded, and InTray combines that with wx's own checks. The destructor takes the icon
 * out of the tray.
 */
#include "window/CSystemTray.h"

#include <wx/menu.h>

#include "EmbeddedImages.h"
#include "widgets/CToolbarArt.h"
#include "widgets/CWxText.h"

namespace {
// The menu's own ids: the menu belongs to the icon, which receives its commands.
enum : int { kMenuShow = 1, kMenuExit = 2 };

// The busy image for Picture::Busy and the idle image for any other value, both drawn at 32x32.
wxBitmap Picture(TrayModel::Picture picture) {
    return picture == TrayModel::Picture::Busy ? OwnImage(kImage_tray_busy, sizeof kImage_tray_busy, wxSize(32, 32))
                                               : OwnImage(kImage_tray_idle, sizeof kImage_tray_idle, wxSize(32, 32));
}
}  // namespace

CSystemTray::CSystemTray(std::function<void()> show, std::function<void()> exit)
    : onShow(std::move(show)), onExit(std::move(exit)) {
    Bind(wxEVT_MENU, &CSystemTray::OnMenuShow, this, kMenuShow);
    Bind(wxEVT_MENU, &CSystemTray::OnMenuExit, this, kMenuExit);
    // GTK reports a left click on the icon as its activation, which wx passes on as a press.
    for (const auto type : {wxEVT_TASKBAR_LEFT_DOWN, wxEVT_TASKBAR_LEFT_UP})
        Bind(type, [this](wxTaskBarIconEvent&) {
            // The callbacks may be empty, so each call site checks them before calling.
            if (onShow) onShow();
        });
}

CSystemTray::~CSystemTray() { RemoveIcon(); }

void CSystemTray::Create() { ShowPicture(); }

// iconSet keeps SetIcon's result; a failed call leaves InTray false even if a later check would
// pass.
void CSystemTray::ShowPicture() { iconSet = SetIcon(Picture(model.CurrentPicture()), ToWx(model.CurrentTip())); }

void CSystemTray::ChangeState(bool busy) {
    if (model.SetBusy(busy)) ShowPicture();
}

void CSystemTray::ChangeTip(const std::string& text) {
    if (model.SetTip(text)) ShowPicture();
}

// All three must hold: this object set an icon, wx reports it installed, and the platform has a
// tray at all.
bool CSystemTray::InTray() const { return iconSet && IsIconInstalled() && wxTaskBarIcon::IsAvailable(); }

// wx calls this each time the icon's menu is wanted and deletes the returned menu after use, so a
// fresh menu is built on every call.
wxMenu* CSystemTray::CreatePopupMenu() {
    auto* menu = new wxMenu;
    menu->Append(kMenuShow, TrayModel::kShow);
    menu->AppendSeparator();
    menu->Append(kMenuExit, TrayModel::kExit);
    return menu;
}

void CSystemTray::OnMenuShow(wxCommandEvent&) {
    if (onShow) onShow();
}

void CSystemTray::OnMenuExit(wxCommandEvent&) {
    if (onExit) onExit();
}
