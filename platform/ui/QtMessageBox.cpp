#include "platform/ui/QtMessageBox.h"

#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/SessionEnd.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <cstdlib>

namespace platform {
namespace {

// Room the window frame takes beside the title for its own buttons.
constexpr int kFrameButtonsRoom = 120;

// A short text makes a box narrower than its title, which the frame then cuts ("Lu... .0"):
// the box keeps room for the whole title, in the bold face frames commonly use.
void KeepRoomForTheTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int room = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kFrameButtonsRoom;
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The box's buttons in the order the style lists them (Yes, No, Cancel; OK, Cancel).
QList<QAbstractButton*> OrderedButtons(QMessageBox& box) {
    QList<QAbstractButton*> ordered;
    for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (QAbstractButton* button = box.button(b)) ordered.push_back(button);
    return ordered;
}

int Show(const MessageBoxRequest& r) {
    // Once the program is ending nothing waits for an answer: the safe default comes back.
    if (SessionEnding()) return DefaultMessageBoxResult(r.style);
    QMessageBox box;
    box.setWindowTitle(ToQString(r.caption));
    box.setText(ToQString(r.text));
    switch (r.style & MB_ICONMASK) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon);
    }
    switch (r.style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        default: box.setStandardButtons(QMessageBox::Ok);
    }
    // Enter presses the default button: the first, or the one the style names.
    const QList<QAbstractButton*> buttons = OrderedButtons(box);
    const int defaultIndex = static_cast<int>((r.style & MB_DEFMASK) / MB_DEFBUTTON2);
    if (defaultIndex < buttons.size())
        if (auto* push = qobject_cast<QPushButton*>(buttons[defaultIndex])) box.setDefaultButton(push);
    if (MessageTarget* owner = FromHandle(r.owner); owner && owner->TargetWidget())
        box.setParent(owner->TargetWidget(), Qt::Dialog);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    KeepRoomForTheTitle(box);
    int result = box.exec();
    switch (result) {
        case QMessageBox::Ok: return IDOK;
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return DefaultMessageBoxResult(r.style);
    }
}

}  // namespace

void InstallQtMessageBoxHandler() {
    SetMessageBoxHandler([](const MessageBoxRequest& r) {
        if (!qApp) return DefaultMessageBoxResult(r.style);
        if (QThread::currentThread() == qApp->thread()) return Show(r);
        // Ending: the user-interface thread may be joining this very worker.
        if (SessionEnding()) return DefaultMessageBoxResult(r.style);
        int result = IDOK;
        QMetaObject::invokeMethod(
            qApp, [&] { result = Show(r); }, Qt::BlockingQueuedConnection);
        return result;
    });
}

}  // namespace platform
