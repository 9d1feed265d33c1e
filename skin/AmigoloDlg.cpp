/*
 * Base for frameless, skinned dialogs. Whichever of exec, open or Create comes first runs
 * OnInitDialog once, which restores the top-most setting, the fixed size and the saved position. A
 * done that arrives during initialisation is held until OnInitDialog returns. exec runs its own
 * event loop that only done exits, and done saves the position once through OnDestroy. A left
 * press hands the point to face_, and mouse moves go to face_ first.
 */
#include "skin/AmigoloDlg.h"

#include "app/Settings.h"
#include "app/WindowPosition.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace skin {

CAmigoloDlg::CAmigoloDlg(QWidget* parent) : QDialog(parent), MessageTarget(this) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Every skinned window paints its whole face: nothing is erased, nothing flickers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CAmigoloDlg::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    // While this is set, done only records the result.
    initialising_ = true;
    OnInitDialog();
    initialising_ = false;
    // The end is replayed here, after OnInitDialog has finished.
    if (endAsked_) done(endResult_);
}

int CAmigoloDlg::exec() {
    Initialise();
    // A dialog that ended during initialisation is never shown.
    if (destroyed_) return result();
    // Our own loop: hiding the window (to the tray) must not end it, only done() does.
    if (parentWidget()) setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    return result();
}

void CAmigoloDlg::open() {
    Initialise();
    if (destroyed_) return;
    if (parentWidget()) setWindowModality(Qt::ApplicationModal);
    show();
}

void CAmigoloDlg::Create() {
    Initialise();
    if (!destroyed_) show();
}

QPoint CAmigoloDlg::DefaultPosition(const QSize& skin) {
    QRect work = app::PrimaryWorkArea();
    // For example, a 0,0,1920×1040 work area and a 795×507 skin give (1105,483).
    return QPoint(work.x() + work.width() - 20 - skin.width(), work.y() + work.height() - skin.height() - 50);
}

bool CAmigoloDlg::OnInitDialog() {
    // The stored setting overrides the member's current value, which is only its default.
    topMost_ = settings::Read(settings::kTopMost, topMost_ ? 1 : 0) != 0;
    ApplyTopMost();
    if (skinWidth_ > 0 && skinHeight_ > 0) setFixedSize(skinWidth_, skinHeight_);
    QPoint def = DefaultPosition(size());
    // The saved position wins over the default corner computed above.
    app::RestorePosition(this, kSection, def.x(), def.y(), true);
    return true;
}

void CAmigoloDlg::ApplyTopMost() {
    bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost_);
    if (visible) show();  // changing the flags hides a window
}

void CAmigoloDlg::ToggleTopMost() {
    topMost_ = !topMost_;
    ApplyTopMost();
    // The setting is written after the flag is applied.
    settings::Write(settings::kTopMost, topMost_ ? 1 : 0);
}

void CAmigoloDlg::OnDestroy() {
    // A minimised window is restored first, so the position saved is that of the normal window.
    if (isMinimized()) showNormal();
    app::SavePosition(this, kSection);
}

void CAmigoloDlg::done(int result) {
    // The end is deferred inside OnInitDialog. It is also deferred when nothing has started yet:
    // no loop, not initialised and hidden.
    if (initialising_ || (loop_ == nullptr && !initialised_ && !isVisible())) {
        endAsked_ = true;
        endResult_ = result;
        return;
    }
    // OnDestroy runs once, even when done is called again.
    if (!destroyed_) {
        destroyed_ = true;
        OnDestroy();
    }
    QDialog::done(result);
    // This exits exec's own loop, since QDialog::done does not end it.
    if (loop_) loop_->exit(result);
}

void CAmigoloDlg::closeEvent(QCloseEvent* event) {
    // Closing from outside (the window manager) ends the dialog the same way.
    event->ignore();
    done(QDialog::Rejected);
}

void CAmigoloDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape belong to the focused control, never close the dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAmigoloDlg::StartDrag(const QPoint& clientPoint) {
    // The press point goes to face_. Later moves are handled by face_ and passed on only when it
    // declines them.
    dragging_ = false;
    face_.Press(clientPoint);
}

void CAmigoloDlg::EndDrag() { face_.Release(); }

void CAmigoloDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        StartDrag(event->position().toPoint());
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CAmigoloDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click never drags.
    EndDrag();
    event->accept();
}

void CAmigoloDlg::mouseMoveEvent(QMouseEvent* event) {
    if (face_.Move(event)) {
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CAmigoloDlg::mouseReleaseEvent(QMouseEvent* event) {
    EndDrag();
    QDialog::mouseReleaseEvent(event);
}

}  // namespace skin
