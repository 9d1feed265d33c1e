/*
 * One process-wide instance of each shell service sits behind a single mutex. The desktop's
 * implementation is made on first request, and a setter can replace it. Getters return shared_ptr
 * copies, so a caller keeps its service alive after a setter swaps or clears the slot. A cleared
 * slot is refilled with the desktop's service on the next get. Each CreateTrayIcon call builds a
 * fresh icon, from the installed factory when there is one.
 */
#include "platform/shell/ShellServices.h"

#include "platform/shell/linux/DesktopShellOpen.h"
#include "platform/shell/linux/EffectSoundPlayer.h"
#include "platform/shell/linux/SessionWindowTree.h"
#include "platform/shell/linux/SystemTrayIcon.h"
#include "platform/shell/linux/XdgEmailMailSystem.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::shared_ptr<WindowTree> g_tree;
std::shared_ptr<ShellOpen> g_opener;
std::shared_ptr<SoundPlayer> g_sounds;
std::shared_ptr<MailSystem> g_mail;
std::function<std::unique_ptr<TrayIcon>()> g_trayFactory;
std::function<QRect()> g_trayGeometry;

// The window tree is given this function rather than a fixed source, so it always asks whichever
// source is installed at the time. The callback is copied under the lock and run after the lock is
// released, so a source that calls back into these functions does not block on the non-recursive
// mutex. With no source installed the result is an empty QRect.
QRect CurrentTrayGeometry() {
    std::function<QRect()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_trayGeometry;
    }
    return source ? source() : QRect();
}

}  // namespace

std::shared_ptr<WindowTree> ShellWindowTree() {
    std::lock_guard lock(g_mutex);
    if (!g_tree) g_tree = std::make_shared<SessionWindowTree>(&CurrentTrayGeometry);
    return g_tree;
}

std::shared_ptr<ShellOpen> ShellOpener() {
    std::lock_guard lock(g_mutex);
    if (!g_opener) g_opener = std::make_shared<DesktopShellOpen>();
    return g_opener;
}

std::shared_ptr<SoundPlayer> Sounds() {
    std::lock_guard lock(g_mutex);
    if (!g_sounds) g_sounds = std::make_shared<EffectSoundPlayer>();
    return g_sounds;
}

std::shared_ptr<MailSystem> MailService() {
    std::lock_guard lock(g_mutex);
    if (!g_mail) g_mail = std::make_shared<XdgEmailMailSystem>();
    return g_mail;
}

std::unique_ptr<TrayIcon> CreateTrayIcon() {
    std::function<std::unique_ptr<TrayIcon>()> factory;
    {
        std::lock_guard lock(g_mutex);
        factory = g_trayFactory;
    }
    if (factory) return factory();
    return std::make_unique<SystemTrayIcon>();
}

void SetShellWindowTree(std::shared_ptr<WindowTree> tree) {
    std::lock_guard lock(g_mutex);
    g_tree = std::move(tree);
}

void SetShellOpener(std::shared_ptr<ShellOpen> opener) {
    std::lock_guard lock(g_mutex);
    g_opener = std::move(opener);
}

void SetSoundPlayer(std::shared_ptr<SoundPlayer> player) {
    std::lock_guard lock(g_mutex);
    g_sounds = std::move(player);
}

void SetMailService(std::shared_ptr<MailSystem> mail) {
    std::lock_guard lock(g_mutex);
    g_mail = std::move(mail);
}

void SetTrayIconFactory(std::function<std::unique_ptr<TrayIcon>()> factory) {
    std::lock_guard lock(g_mutex);
    g_trayFactory = std::move(factory);
}

void SetTrayIconGeometrySource(std::function<QRect()> source) {
    std::lock_guard lock(g_mutex);
    g_trayGeometry = std::move(source);
}

}  // namespace platform
