#pragma once
// A tray icon that records what it was asked to do; tests decide whether a host exists.
#include "platform/shell/TrayIcon.h"

#include <vector>

namespace platform {

class FakeTrayIcon : public TrayIcon {
public:
    bool Add(const QIcon&, const std::string& tip) override {
        ++addCalls;
        if (!hostAvailable) return false;
        shown = true;
        lastTip = tip;
        return true;
    }
    bool Delete() override {
        ++deleteCalls;
        shown = false;
        return true;
    }
    bool IsShown() const override { return shown; }
    bool HostAvailable() const override { return hostAvailable; }
    QRect Geometry() const override { return shown ? geometry : QRect(); }

    // The user clicks the icon.
    void Click(UINT mouseMessage) { NotifyMouse(mouseMessage); }
    // The host shows the icon's menu and the user picks the item with this command.
    std::vector<TrayMenuItem> ShowMenu() const { return MenuItems(); }
    void ChooseFromMenu(UINT command) { NotifyMenuChosen(command); }
    void HostAppears() {
        hostAvailable = true;
        NotifyHostAppeared();
    }

    bool hostAvailable = true;
    bool shown = false;
    std::string lastTip;
    QRect geometry{900, 740, 24, 24};
    int addCalls = 0;
    int deleteCalls = 0;
};

}  // namespace platform
