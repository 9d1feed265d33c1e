#pragma once
// The game page of the panel: the clock, the move and right/wrong counters, and the
// buttons that start, stop, pause, undo, open, save and renew a game.
#include "puzzle/PuzzleTile.h"
#include "puzzle/ui/HighScoreDlg.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPushButton;

namespace skin {
class CSkinButton;
}

namespace puzzle {

class CCounterStatic;
class CPuzzleGame;

class CGameCtrlPPageGame : public QWidget {
public:
    enum {
        IDC_NEW = 1000,
        IDC_TIME = 1003,
        IDC_MOVES = 1004,
        IDC_TRUEFALSE = 1005,
        IDC_START = 1010,
        IDC_PAUSE = 1011,
        IDC_UNDO = 1012,
        IDC_RULES = 1013,
        IDC_HIGHSCORE = 1018,
        IDC_OPEN = 1021,
        IDC_SAVE = 1022
    };

    CGameCtrlPPageGame(QWidget* parent, CPuzzleGame& game);

    // WM_PUZZLE_STATE.
    void OnPuzzleState(bool completed, const CPuzzleGamePoints& points);
    // True when the game stopped (or started); false when the player kept it running.
    bool StartStop();
    void Pause();
    void Undo();
    void Save();
    void Open();
    void NewPuzzle();
    // A game loaded from outside the page (the one the last session kept): Start goes on
    // with it.
    void GameLoaded();
    void Tick();
    // The options page was chosen: true when the page may change.
    bool LeavePage();
    void PageActivated() { leaving_ = false; }
    // Another size was chosen: an opened game ends (saved first when the player wants;
    // false when he cancels), and the new board is a new game waiting for Start.
    bool EndOpenedGame();
    void BoardReplaced();

    QPushButton* Button(int id) const;
    skin::CSkinButton* SmallButton(int id) const;
    CCounterStatic* Counter(int id) const;
    bool ClockRunning() const { return clock_.isActive(); }
    // The high-score list and the rules while they are open (they show without holding the
    // page up); null otherwise.
    CHighScoreDlg* HighScores() const { return scores_; }
    QDialog* Rules() const { return rulesDialog_; }

    // Game over's name question and list; tests replace it, nullptr brings it back.
    using ScoreEntry = std::function<void(std::uint32_t moves, int mode)>;
    void SetScoreEntry(ScoreEntry entry) { scoreEntry_ = std::move(entry); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GameOver();
    void UpdateButtons();
    void ShowHighScores();
    // Game over: the name question, then the list, open while the page goes on.
    void EnterScore(std::uint32_t moves, int mode);
    // The list is open: the puzzle window comes to the top when it closes.
    void ShowOnTop(CHighScoreDlg* scores);
    void ShowRules();
    void RepaintBoard();

    CPuzzleGame& game_;
    QTimer clock_;
    bool leaving_ = false;
    ScoreEntry scoreEntry_;
    QPointer<CHighScoreDlg> scores_;
    QPointer<QDialog> rulesDialog_;
    CCounterStatic* time_;
    CCounterStatic* moves_;
    CCounterStatic* trueFalse_;
    QPushButton* start_;
    QPushButton* pause_;
    QPushButton* undo_;
    QPushButton* highscore_;
    QPushButton* rules_;
    skin::CSkinButton* new_;
    skin::CSkinButton* open_;
    skin::CSkinButton* save_;
};

}  // namespace puzzle
