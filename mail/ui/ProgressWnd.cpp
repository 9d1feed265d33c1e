/*
 * Shows a send's progress as a fixed-size window holding a step text and a bar from 0 to 100, with
 * the percentage also in the title. Steps may arrive from another thread and are then queued to
 * the window's own thread. The window reopens where it was last dismissed, provided that place is
 * still on a screen. Closing it only runs the close handler; it goes away through Dismiss, which
 * saves its position and deletes it later.
 */
#include "mail/ui/ProgressWnd.h"

#include "app/LumoDesklyApp.h"
#include "app/Settings.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace mail {
namespace {
constexpr int kIconId = 128;
}  // namespace

CProgressWnd::CProgressWnd(const std::string& title)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      title_(platform::ToQString(title)) {
    // Closing must not delete the window, because closeEvent ignores the close and leaves removal
    // to Dismiss.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(app::ApplicationFont());
    platform::ResourceBytes icon;
    if (platform::FindResource(platform::ResourceType::ICON, kIconId, icon)) {
        QPixmap pm;
        pm.loadFromData(icon.data, static_cast<uint>(icon.size));
        setWindowIcon(QIcon(pm));
    }
    text_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    // At least 52 widths of 'x' in the window's font. The size is then fixed after laying out the
    // empty first step.
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 52);
    ApplyStep(QString(), 0);
    adjustSize();
    setFixedSize(size());
}

QString CProgressWnd::StepText() const { return text_->text(); }

void CProgressWnd::SetStep(const std::string& text, int percent) {
    const QString display = platform::ToQString(text);
    // On the window's own thread the step is shown at once, and the repaint makes it visible even
    // while that thread is busy.
    if (QThread::currentThread() == thread()) {
        ApplyStep(display, percent);
        repaint();
        return;
    }
    // From another thread the text and percentage are captured by value, and the change runs later
    // on the window's thread.
    QMetaObject::invokeMethod(
        this, [this, display, percent] { ApplyStep(display, percent); }, Qt::QueuedConnection);
}

void CProgressWnd::ApplyStep(const QString& text, int percent) {
    percent_ = percent;
    text_->setText(text);
    bar_->setValue(percent);
    // A title "Send" at 40 percent reads "Send [40%]".
    setWindowTitle(QString("%1 [%2%]").arg(title_).arg(percent));
}

void CProgressWnd::ShowAt(const QWidget* over) {
    const QPoint stored(settings::Read(settings::kMailX), settings::Read(settings::kMailY));
    // The stored place is used only if both its top-left corner and its top-right corner, width -
    // 1 pixels along, lie on some screen.
    const bool onScreen =
        QGuiApplication::screenAt(stored) && QGuiApplication::screenAt(stored + QPoint(width() - 1, 0));
    if (onScreen) {
        move(stored);
    } else {
        QRect area =
            over && over->isVisible() ? over->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void CProgressWnd::Dismiss() {
    // Only a shown window's position is saved, so a window that was never shown does not overwrite
    // the stored place.
    if (isVisible()) {
        const QPoint place = pos();
        settings::Write(settings::kMailX, place.x());
        settings::Write(settings::kMailY, place.y());
    }
    hide();
    deleteLater();
}

void CProgressWnd::closeEvent(QCloseEvent* event) {
    // The window goes through Dismiss, from the handler or when the send has ended.
    event->ignore();
    // The handler of the moment it runs: one cleared meanwhile (its owner gone) does nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The handler is read when the queued call runs, not when the close was asked for.
            if (closeHandler_) closeHandler_();
        },
        Qt::QueuedConnection);
}

}  // namespace mail
