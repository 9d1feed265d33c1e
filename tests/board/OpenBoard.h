#pragma once
// The board as start-up makes it, without running its modal loop.
#include "board/LumoDesklyDlg.h"
#include "board/Pictures.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>

#include <string>

class OpenBoard : public board::CLumoDesklyDlg {
public:
    OpenBoard() {
        std::string error;
        EXPECT_TRUE(board::LoadSkinBackground(&error)) << error;
        Create();
    }
    ~OpenBoard() override { done(QDialog::Accepted); }
    // Runs the loop until the board has painted and started what waits for its first paint.
    bool Started() {
        return testenv::WaitUntil([this] { return TimerElapse(board::TIMER_REMINDERS) >= 0; }, 10000);
    }
    // The page, as the menus show it.
    board::BoardPage Page() const { return MenuState().page; }
    // To a page as a person goes there: a menu command, or for the birthday list Home's
    // "Birthday manager" (Back from the birthday editor, which stores nothing).
    void GoTo(board::BoardPage page) {
        switch (page) {
            case board::PageHome: SendMessage(platform::WM_COMMAND, board::ID_HOME, 0); break;
            case board::PageSignChoice: SendMessage(platform::WM_COMMAND, board::ID_SIGN_CHOICE, 0); break;
            case board::PageNote: SendMessage(platform::WM_COMMAND, board::ID_NEW_NOTE, 0); break;
            case board::PageBirthdayEdit: SendMessage(platform::WM_COMMAND, board::ID_NEW_BIRTHDAY, 0); break;
            case board::PageBirthdayList:
                if (Page() == board::PageBirthdayEdit) {
                    Click(QPoint(190, 316));
                } else {
                    SendMessage(platform::WM_COMMAND, board::ID_HOME, 0);
                    Click(QPoint(290, 221));
                }
                break;
            default: ADD_FAILURE() << "no way to page " << page;
        }
        EXPECT_EQ(Page(), page);
    }
    // A left click on the board's face, delivered straight to it.
    void Click(QPoint at) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), QPointF(mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(this, &e);
        }
    }
};
