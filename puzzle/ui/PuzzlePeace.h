#pragma once
// One tile of the puzzle: shows its part of the picture (or a plain colour when hidden),
// is dragged onto another tile to swap the two, and greets its home cell with a short
// green highlight. Its place and flags are the game's; the tile only shows them.
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace puzzle {

class CPuzzleGame;
struct PuzzleTile;

class CPuzzlePeace : public QWidget {
public:
    static constexpr int kCmdShow = 164;
    static constexpr int kCmdMark = 165;

    CPuzzlePeace(QWidget* board, CPuzzleGame& game, int id);

    int Id() const { return id_; }
    // Back to the game's cell for this tile; starts the in-place effect when it arrived home.
    void Refresh();
    bool Dragging() const { return dragging_; }
    bool EffectRunning() const { return effectTimer_.isActive() || showAgainTimer_.isActive(); }
    // The keyboard's marks: the cursor is on this tile, or the tile is picked up to be dropped.
    void SetKeyMarks(bool cursor, bool picked);
    bool HasCursor() const { return cursor_; }
    bool Picked() const { return picked_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    // "True" or "False" in the tile's own tooltip window, green or red: QToolTip's palette is
    // the whole program's, so the tiles do not use it.
    void ShowTip(const QPoint& globalPos);

    // The game's state of this tile, or null while the board holds no tile of this number:
    // the tile never trusts the board to match it.
    const PuzzleTile* State() const;
    bool InPlace() const;
    void DropHere();
    void EffectStep();

    CPuzzleGame& game_;
    int id_;
    bool hovered_ = false;
    bool dragging_ = false;
    bool cursor_ = false;
    bool picked_ = false;
    QPoint grab_;
    QRect effect_;
    QTimer effectTimer_;
    QTimer showAgainTimer_;
    QPointer<QLabel> tip_;
    QTimer tipHide_;
};

}  // namespace puzzle
