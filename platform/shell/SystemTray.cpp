/*
 * Keeps one notification-area icon in step with the flags hidden_, removed_ and retryPending_, and
 * turns its clicks and menu picks into messages posted to an owner window. Create records the
 * icon's look and owner and adds the icon unless it starts hidden; Show, Hide, Add and Delete move
 * it in and out of the tray afterwards. Icon() makes the TrayIcon lazily, and its callbacks
 * capture this object. HideToTray and RestoreFromTray hide or show a window, with a caption
 * animation toward or from the area GetTrayArea works out.
 */
#include "platform/shell/SystemTray.h"

#include "platform/shell/ShellServices.h"
#include "platform/ui/MessageTarget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QWidget>

namespace platform {

// A hidden frameless tool window that serves as the message target when Create is given no owner.
class CSystemTray::MessageWindow : public QWidget, public MessageTarget {
public:
    MessageWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), MessageTarget(this) {}
};

namespace {

// A title-bar coloured rectangle flying between the window and the tray, as desktops do
// when they minimise. Only where windows may place themselves.
bool MinimiseAnimationOn() {
    const QString qpa = QGuiApplication::platformName();
    if (qpa != "xcb") return false;
    return QApplication::isEffectEnabled(Qt::UI_General);
}

void AnimateCaption(const QRect& from, const QRect& to) {
    if (from.isEmpty() || to.isEmpty()) return;
    auto* caption = new QWidget(
        nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput);
    // The caption deletes itself when the animation's finished signal closes it; the animation is
    // the caption's child and goes with it.
    caption->setAttribute(Qt::WA_DeleteOnClose);
    caption->setAttribute(Qt::WA_ShowWithoutActivating);
    caption->setAutoFillBackground(true);
    QPalette pal = caption->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
    caption->setPalette(pal);
    // The strip starts as an 18-pixel band across the top of the start rectangle, like a title
    // bar, and grows or shrinks to the end rectangle.
    const QRect start(from.topLeft(), QSize(from.width(), 18));
    caption->setGeometry(start);
    caption->show();
    auto* animation = new QPropertyAnimation(caption, "geometry", caption);
    animation->setDuration(250);
    animation->setStartValue(start);
    animation->setEndValue(to);
    QObject::connect(animation, &QPropertyAnimation::finished, caption, &QWidget::close);
    animation->start();
}

}  // namespace

std::string CutTrayTip(const std::string& tip) {
    if (tip.size() <= CSystemTray::kMaxTipLength) return tip;
    std::size_t end = CSystemTray::kMaxTipLength;
    // Do not leave half a UTF-8 character at the end.
    std::size_t lead = end;
    while (lead > 0 && (static_cast<unsigned char>(tip[lead]) & 0xC0) == 0x80) --lead;
    // Example: if byte 63 is a continuation byte, lead walks back to its lead byte, say 0xE2 at
    // 62. That byte starts a 3-byte character, and 62 + 3 > 63, so the cut moves to 62 and the
    // whole character is dropped.
    if (lead < end) {
        unsigned char c = static_cast<unsigned char>(tip[lead]);
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (lead + length > end) end = lead;
    }
    return tip.substr(0, end);
}

CSystemTray::CSystemTray(std::unique_ptr<TrayIcon> icon) : icon_(std::move(icon)) {
    if (icon_) Connect();
}

CSystemTray::~CSystemTray() {
    // The geometry source holds a raw pointer into icon_, so it is cleared before the icon goes.
    // The handlers capture this and are cleared for the same reason.
    SetTrayIconGeometrySource(nullptr);
    if (!icon_) return;
    icon_->SetMouseHandler(nullptr);
    icon_->SetHostAppearedHandler(nullptr);
    DeleteTrayIcon();
}

TrayIcon& CSystemTray::Icon() {
    // The desktop's icon is made when first needed: it talks to the session bus, which a
    // board that is not on the screen yet has no time for.
    if (!icon_) {
        icon_ = CreateTrayIcon();
        Connect();
    }
    return *icon_;
}

void CSystemTray::Connect() {
    icon_->SetMouseHandler([this](UINT message) { OnMouse(message); });
    icon_->SetHostAppearedHandler([this] { RetryPendingIcon(); });
}

bool CSystemTray::Create(HWND owner, UINT callbackMessage, const std::string& tip, const QIcon& icon, UINT id,
                         bool startHidden) {
    if (!enabled_) return false;
    if (!messageWindow_) messageWindow_ = std::make_unique<MessageWindow>();
    owner_ = owner != kNoWindow ? owner : messageWindow_->GetSafeHwnd();
    callbackMessage_ = callbackMessage;
    iconImage_ = icon;
    id_ = id;
    tip_ = CutTrayTip(tip);
    TrayIcon* trayIcon = &Icon();
    SetTrayIconGeometrySource([trayIcon] { return trayIcon->Geometry(); });
    hidden_ = startHidden;
    if (startHidden) return true;
    const bool added = Add();
    // A failed add leaves the icon marked hidden and removed, with a retry pending for when a tray
    // host appears.
    hidden_ = removed_ = retryPending_ = !added;
    return added;
}

void CSystemTray::SetMenu(std::function<std::vector<TrayMenuItem>()> items) {
    Icon().SetMenu(std::move(items), [this](UINT command) {
        if (owner_ != kNoWindow) PostMessage(owner_, WM_COMMAND, command, 0);
    });
}

bool CSystemTray::Add() { return Icon().Add(iconImage_, tip_); }

bool CSystemTray::AddTrayIcon() {
    // An icon already in the tray is taken out first, so adding replaces it instead of duplicating
    // it.
    if (!removed_) DeleteTrayIcon();
    if (enabled_) {
        if (Add())
            hidden_ = removed_ = false;
        else
            retryPending_ = true;
    }
    return !removed_;
}

bool CSystemTray::DeleteTrayIcon() {
    // Clearing the pending retry first keeps a host that appears later from bringing back an icon
    // that was removed on purpose.
    retryPending_ = false;
    if (!enabled_ || removed_) return true;
    if (Icon().Delete()) hidden_ = removed_ = true;
    return removed_;
}

bool CSystemTray::ShowTrayIcon() {
    if (removed_ || hidden_) AddTrayIcon();
    return !hidden_;
}

bool CSystemTray::HideTrayIcon() {
    if (enabled_ && !removed_ && !hidden_) DeleteTrayIcon();
    return hidden_;
}

bool CSystemTray::RetryPendingIcon() {
    if (!retryPending_ || hidden_) return false;
    const bool added = Add();
    hidden_ = !added;
    retryPending_ = added;
    return added;
}

void CSystemTray::OnMouse(UINT mouseMessage) {
    if (owner_ != kNoWindow) PostMessage(owner_, callbackMessage_, id_, static_cast<LPARAM>(mouseMessage));
}

void CSystemTray::HideToTray(QWidget* window) {
    if (!window) return;
    if (!enabled_ || !Icon().HostAvailable()) {
        window->showMinimized();
        return;
    }
    if (MinimiseAnimationOn()) {
        WinRect tray;
        GetTrayArea(tray);
        AnimateCaption(window->frameGeometry(), ToQRect(tray));
    }
    window->hide();
}

void CSystemTray::RestoreFromTray(QWidget* window) {
    if (!window) return;
    if (MinimiseAnimationOn() && !window->isVisible()) {
        WinRect tray;
        GetTrayArea(tray);
        AnimateCaption(ToQRect(tray), window->frameGeometry());
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->update();
    window->raise();
    window->activateWindow();
}

void CSystemTray::GetTrayArea(WinRect& rect, const WindowTree& tree) {
    // Win32-style search: take the taskbar window's rectangle, narrow it to the notification area,
    // then cut it at the clock. Descendants visits a window before its children, so a clock inside
    // TrayNotifyWnd is seen after that rectangle is set.
    if (ShellWindow taskbar = tree.FindTopLevel("Shell_TrayWnd")) {
        rect = tree.WindowRect(taskbar);
        for (ShellWindow child : tree.Descendants(taskbar)) {
            const std::string cls = tree.ClassName(child);
            if (cls == "TrayNotifyWnd") {
                rect = tree.WindowRect(child);
            } else if (cls == "TrayClockWClass") {
                const WinRect clock = tree.WindowRect(child);
                // A clock whose bottom lies within 5 pixels of the area's bottom sits beside the
                // icons; otherwise it sits above them.
                if (clock.bottom >= rect.bottom - 5)
                    rect.right = clock.left;  // horizontal taskbar
                else
                    rect.top = clock.bottom;  // vertical taskbar
            }
        }
        return;
    }
    WinRect bar;
    int edge = 0;
    if (tree.TaskbarPosition(bar, edge)) {
        switch (edge) {
            case ABE_TOP:
            // Example: a bottom bar {0, 738, 1024, 768} gives {924, 738, 1008, 768}, an 84-pixel
            // strip that ends 16 pixels before the bar's right end.
            case ABE_BOTTOM: rect = WinRect{bar.right - 100, bar.top, bar.right - 16, bar.bottom}; break;
            case ABE_LEFT:
            case ABE_RIGHT: rect = WinRect{bar.left, bar.bottom - 100, bar.right, bar.bottom - 16}; break;
            default: break;
        }
        return;
    }
    const WinRect work = tree.WorkArea();
    // Last resort: a 150 by 30 corner of the work area. A work area of {0, 0, 1024, 738} gives
    // {874, 708, 1024, 738}.
    rect = WinRect{work.right - 150, work.bottom - 30, work.right, work.bottom};
}

void CSystemTray::GetTrayArea(WinRect& rect) { GetTrayArea(rect, *ShellWindowTree()); }

}  // namespace platform
