#pragma once
// Opening through the desktop: QDesktopServices for addresses; the web-page handler is the
// desktop entry that `xdg-mime query default text/html` names.
#include "platform/shell/ShellOpen.h"

namespace platform {

class DesktopShellOpen : public ShellOpen {
public:
    int OpenUrl(const std::string& url) override;
    bool WebPageHandlerCommand(std::string& commandLine) override;
    int Run(const std::vector<std::string>& argv) override;
};

// The Exec value of the [Desktop Entry] group of a desktop file; "" when it has none.
std::string DesktopEntryExec(const std::string& desktopFileText);
// Where a desktop file id is found: $XDG_DATA_HOME/applications, then each of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share) + /applications. "" when not found.
std::string FindDesktopFile(const std::string& desktopFileId);

}  // namespace platform
