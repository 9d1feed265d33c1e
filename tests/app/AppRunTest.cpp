#include "app/LumoDesklyApp.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace {

// A window that counts its own end.
class CountedWindow : public QWidget {
public:
    explicit CountedWindow(int& gone) : gone_(gone) {}
    ~CountedWindow() override { ++gone_; }

private:
    int& gone_;
};

}  // namespace

// Windows go the way every window goes: hidden, deleted from the event loop. One that goes
// in the board's last turn is still waiting when the board's loop ends; the program frees
// it before it ends, and nothing else is left behind for the leak checker.
TEST(AppRun, WindowsThatGoInTheBoardsLastTurnAreFreed) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int gone = 0;
    int early = 0;
    app::CLumoDesklyApp application([&]() -> std::unique_ptr<QDialog> {
        auto board = std::make_unique<QDialog>();
        // One that goes before the board runs, and one in the board's last turn.
        auto* before = new CountedWindow(early);
        before->hide();
        before->deleteLater();
        QDialog* raw = board.get();
        QTimer::singleShot(0, raw, [raw, &gone] {
            auto* window = new CountedWindow(gone);
            window->show();
            window->hide();
            window->deleteLater();
            raw->done(QDialog::Accepted);
        });
        return board;
    });
    char name[] = "LumoDeskly";
    char* argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(application.Run(argc, argv), 0);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(gone, 1) << "the window deleted in the board's last turn is freed";
}
