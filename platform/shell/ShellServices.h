#pragma once
// The process's shell services. The program uses the desktop's; tests install fakes.
#include "platform/shell/MailSystem.h"
#include "platform/shell/ShellOpen.h"
#include "platform/shell/SoundPlayer.h"
#include "platform/shell/TrayIcon.h"
#include "platform/shell/WindowTree.h"

#include <functional>
#include <memory>

namespace platform {

// Each getter makes the desktop's service on first use. The shell opener and the sound
// player are used from worker threads too; they hold a reference for as long as they use it.
std::shared_ptr<WindowTree> ShellWindowTree();
std::shared_ptr<ShellOpen> ShellOpener();
std::shared_ptr<SoundPlayer> Sounds();
// The mail hand-over, used from the mail worker thread.
std::shared_ptr<MailSystem> MailService();
// A new tray icon (a QSystemTrayIcon, or what the installed factory makes).
std::unique_ptr<TrayIcon> CreateTrayIcon();

// Installing nullptr brings back the desktop's service.
void SetShellWindowTree(std::shared_ptr<WindowTree> tree);
void SetShellOpener(std::shared_ptr<ShellOpen> opener);
void SetSoundPlayer(std::shared_ptr<SoundPlayer> player);
void SetMailService(std::shared_ptr<MailSystem> mail);
void SetTrayIconFactory(std::function<std::unique_ptr<TrayIcon>()> factory);

// Where the desktop's window tree finds the tray icon (the tray sets it when it shows one).
void SetTrayIconGeometrySource(std::function<QRect()> source);

}  // namespace platform
