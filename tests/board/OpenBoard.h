#pragma once
// The board as start-up makes it, without running its modal loop.
#include "board/LumoDesklyDlg.h"
#include "board/Pictures.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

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
};
