// The puzzle window when not even a built-in picture can be decoded: the game says so, and
// the window tells the user and ends the program. This program carries two damaged built-in
// pictures and none of the program's other resources.
#include "platform/MessageBox.h"
#include "puzzle/ui/PuzzleDlg.h"
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>
#include <QEventLoop>
#include <QTimer>

namespace {

TEST(PuzzlePictureFailure, TheWindowSaysWhyAndEndsTheProgram) {
    MessageBoxRecorder boxes;
    QEventLoop loop;
    puzzle::CPuzzleDlg* dlg = nullptr;
    QTimer::singleShot(0, [&] {
        dlg = new puzzle::CPuzzleDlg;
        dlg->Create();
    });
    // Only a window that never ends the program gets here.
    QTimer::singleShot(30000, &loop, [&] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), -1);
    const auto shown = boxes.Boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(shown.front().text.empty());
    EXPECT_EQ(shown.front().style & platform::MB_ICONMASK, platform::MB_ICONERROR);
    if (dlg) dlg->Game().SetDirty(false);
    delete dlg;
}

}  // namespace
