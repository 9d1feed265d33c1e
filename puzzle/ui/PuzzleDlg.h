#pragma once
// The puzzle window: the skin picture, the play area of tiles and the panel at its right.
// Opens modally over the board; a changed game is offered for saving on closing.
#include "image/PLDIBSection.h"
#include "puzzle/PuzzleGame.h"
#include "skin/AmigoloDlg.h"

#include <QPointer>
#include <functional>
#include <vector>

namespace puzzle {

class CGameCtrlPropertySheet;
class CPuzzlePeace;

class CPuzzleDlg : public skin::CAmigoloDlg, public PuzzleView {
public:
    static constexpr int kWidth = 795;
    static constexpr int kHeight = 507;
    static constexpr int kBackground = 166;
    static constexpr QRect kCloseGlyph{779, 4, 13, 13};

    explicit CPuzzleDlg(QWidget* parent = nullptr);
    ~CPuzzleDlg() override;

    CPuzzleGame& Game() { return game_; }
    const CPuzzleGame& Game() const { return game_; }
    CGameCtrlPropertySheet& Sheet() { return *sheet_; }
    CPuzzlePeace* Tile(int id) const;

    // The play area from the keyboard: a cursor over the cells (column, row), Space picks the
    // tile under it up and drops it on another, as a drag does.
    QWidget* PlayArea() const { return playArea_.data(); }
    QPoint Cursor() const { return cursor_; }
    int PickedTile() const { return picked_; }
    // The play area's key; false for keys it leaves to the window.
    bool PlayKey(int key);
    void ShowKeyMarks(bool shown);

    // Asks to save a changed game, then ends the dialog.
    void CloseWindow();
    // The end of the session ends the dialog without asking: a changed game is kept.
    void done(int result) override;
    // Offers the game the end of the last session kept, if there is one.
    void OfferLastGame();

    static constexpr platform::UINT ID_AUTOSTART = 109;

    // PuzzleView
    void BoardRebuilt() override;
    void TileMoved(int id) override;
    void TilesRefreshed() override;
    void TileFrameChanged(int id, bool on) override;
    void PictureChanged() override;
    void PlaySound(int waveId) override;
    void PictureUnavailable(const std::string& message) override;

protected:
    bool OnInitDialog() override;
    // Command 109 toggles starting with the session, as on the board.
    bool OnCommand(platform::UINT id, const platform::CommandPayload& payload) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CPuzzleGame game_;
    PLDIBSection background_;
    CGameCtrlPropertySheet* sheet_ = nullptr;
    std::vector<QPointer<CPuzzlePeace>> tiles_;
    QPointer<QWidget> playArea_;
    QPoint cursor_{0, 0};
    int picked_ = -1;
    bool keyMarksShown_ = false;
    int TileAtCursor() const;
    QRect CursorCell() const;
    void UpdateKeyMarks();
    bool closing_ = false;
    bool closePressed_ = false;
};

// Command 168: opens the puzzle window modally over the board and returns; while it is open
// the command brings it to the front instead. `openChanged` hears true when it opens and
// false once it has closed; the window then goes by itself.
CPuzzleDlg* OpenPuzzleWindow(QWidget* board, const std::function<void(bool open)>& openChanged);

}  // namespace puzzle
