// The real message boxes, off screen: a box with a short text still has room for its whole
// title beside the frame's buttons.
#include "platform/MessageBox.h"
#include "platform/ui/QtMessageBox.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(QtMessageBoxes, AShortTextLeavesRoomForTheWholeTitle) {
    const platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(nullptr);
    platform::InstallQtMessageBoxHandler();
    const struct Case {
        const char* text;
        const char* caption;
        platform::UINT style;
    } cases[] = {
        {"Game over", "Lumo Deskly 1.0", platform::MB_ICONINFORMATION},
        {"No", "A much longer caption than the text of its box", platform::MB_YESNO | platform::MB_ICONQUESTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        int width = 0, titleWidth = 0;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            QFont bold = box->font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(title);
            width = box->width();
            box->done(QMessageBox::Cancel);
        });
        platform::MessageBox(platform::kNoWindow, c.text, c.caption, c.style);
        EXPECT_EQ(title, QString::fromLatin1(c.caption));
        // The frame's own buttons need their room beside the title.
        EXPECT_GE(width, titleWidth + 100);
    }
    platform::SetMessageBoxHandler(previous);
}

}  // namespace
