#include "puzzle/ui/PuzzleDlg.h"

#include "app/AppTitle.h"
#include "app/Translator.h"
#include "image/PLAnyPicDecoder.h"
#include "image/PLTextException.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/shell/Autostart.h"
#include "platform/shell/ShellServices.h"
#include "platform/ui/SessionEnd.h"
#include "puzzle/ui/GameCtrlPPageGame.h"
#include "puzzle/ui/GameCtrlPropertySheet.h"
#include "puzzle/ui/PuzzleAccessible.h"
#include "puzzle/ui/PuzzlePeace.h"
#include "puzzle/ui/PuzzleTexts.h"
#include "puzzle/ui/SavedGameFiles.h"
#include "skin/Edge3d.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdio>

namespace puzzle {
namespace {

// Holds the keyboard for the tiles: the tiles take no focus, and the mouse goes through this
// area to them. The first Tab stop of the window, before the panel's buttons.
class PlayAreaFocus : public QWidget {
public:
    explicit PlayAreaFocus(CPuzzleDlg* dlg) : QWidget(dlg), dlg_(dlg) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::TabFocus);
        setGeometry(kBoardOrigin, kBoardOrigin, kPictureWidth, kPictureHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
    void keyPressEvent(QKeyEvent* event) override {
        if (dlg_->PlayKey(event->key()))
            event->accept();
        else
            QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        // The marks show once the keyboard brought the focus here, never for a mouse user.
        // (A dialog being shown sends a focus event of its own without giving the focus.)
        const Qt::FocusReason r = event->reason();
        if (hasFocus() && (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason)) dlg_->ShowKeyMarks(true);
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        dlg_->ShowKeyMarks(false);
        QWidget::focusOutEvent(event);
    }

private:
    CPuzzleDlg* dlg_;
};

}  // namespace

CPuzzleDlg::CPuzzleDlg(QWidget* parent) : CAmigoloDlg(parent) {
    RegisterPuzzleTexts();
    AttachPuzzleAccessibility();
    skinWidth_ = kWidth;
    skinHeight_ = kHeight;
    try {
        PLAnyPicDecoder().LoadFromResource(kBackground, &background_, 32);
    } catch (const PLTextException&) {
        // The light face alone.
    }
    platform::ResourceBytes icon;
    QPixmap pm;
    if (platform::FindResource(platform::ResourceType::ICON, 128, icon) &&
        pm.loadFromData(icon.data, static_cast<uint>(icon.size)))
        setWindowIcon(QIcon(pm));
    setWindowTitle(QString::fromLatin1(app::kAppTitle));
    game_.SetStateListener([this](bool completed, const CPuzzleGamePoints& points) {
        if (sheet_) sheet_->GamePage().OnPuzzleState(completed, points);
    });
}

CPuzzleDlg::~CPuzzleDlg() {
    game_.SetStateListener(nullptr);
    // The tiles use the game, which goes before the window's children do: the window's tiles
    // go first, those a new board let go of too.
    qDeleteAll(findChildren<CPuzzlePeace*>(QString(), Qt::FindDirectChildrenOnly));
    // The play area tells this window when it loses the keyboard: it goes while the window
    // is still whole.
    delete playArea_;
    playArea_ = nullptr;
}

bool CPuzzleDlg::OnInitDialog() {
    CAmigoloDlg::OnInitDialog();
    playArea_ = new PlayAreaFocus(this);
    sheet_ = new CGameCtrlPropertySheet(this, game_);
    sheet_->setGeometry(kWidth - 129, 25, 116, kHeight - 37);
    sheet_->show();
    game_.NewBoard(this, false, false);
    // Asked once the window is on the screen.
    QMetaObject::invokeMethod(
        this, [this] { OfferLastGame(); }, Qt::QueuedConnection);
    return true;
}

void CPuzzleDlg::OfferLastGame() {
    const std::string path = AutosavePath();
    if (!platform::FileExists(path) || platform::SessionEnding()) return;
    const int answer =
        platform::AfxMessageBox(app::Tr("Continue the last game?"), platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (platform::SessionEnding()) return;  // asked again next time
    if (answer == platform::IDYES && game_.LoadGame(path)) {
        // Held only here now: closing asks to save it, and Start goes on with it.
        game_.SetLoadedPending(true);
        game_.SetDirty(true);
        if (sheet_) sheet_->GamePage().GameLoaded();
    }
    std::remove(path.c_str());
}

void CPuzzleDlg::done(int result) {
    if (platform::SessionEnding()) KeepGameAtSessionEnd(game_);
    CAmigoloDlg::done(result);
}

CPuzzlePeace* CPuzzleDlg::Tile(int id) const {
    if (id < 0 || id >= static_cast<int>(tiles_.size())) return nullptr;
    return tiles_[static_cast<std::size_t>(id)].data();
}

void CPuzzleDlg::BoardRebuilt() {
    // The old tiles may be in the middle of their own event: they go later.
    for (auto& t : tiles_)
        if (t) {
            t->hide();
            t->deleteLater();
        }
    tiles_.clear();
    for (int i = 0; i < static_cast<int>(game_.Tiles().size()); ++i) {
        auto* tile = new CPuzzlePeace(this, game_, i);
        tile->show();
        tiles_.emplace_back(tile);
    }
    // A new board may have fewer cells: the cursor stays on it, and nothing is held.
    picked_ = -1;
    const int n = std::max(1, game_.Grid());
    cursor_ = QPoint(std::min(cursor_.x(), n - 1), std::min(cursor_.y(), n - 1));
    UpdateKeyMarks();
    if (sheet_) sheet_->raise();
}

void CPuzzleDlg::TileMoved(int id) {
    if (CPuzzlePeace* t = Tile(id)) {
        t->Refresh();
        NotifyTileChanged(t);
    }
    UpdateKeyMarks();
}

void CPuzzleDlg::TilesRefreshed() {
    for (auto& t : tiles_)
        if (t) t->Refresh();
    if (!game_.Running()) picked_ = -1;
    UpdateKeyMarks();
}

QRect CPuzzleDlg::CursorCell() const {
    if (game_.Tiles().empty()) return {};
    const PuzzleRect& home = game_.Tiles().front().home;
    return QRect(kBoardOrigin + cursor_.x() * home.Width(), kBoardOrigin + cursor_.y() * home.Height(), home.Width(),
                 home.Height());
}

int CPuzzleDlg::TileAtCursor() const {
    const QRect cell = CursorCell();
    const std::vector<PuzzleTile>& tiles = game_.Tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].cell == PuzzlePoint{cell.x(), cell.y()}) return static_cast<int>(i);
    return -1;
}

void CPuzzleDlg::ShowKeyMarks(bool shown) {
    keyMarksShown_ = shown;
    UpdateKeyMarks();
}

void CPuzzleDlg::UpdateKeyMarks() {
    const int under = keyMarksShown_ ? TileAtCursor() : -1;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        CPuzzlePeace* t = tiles_[i];
        if (!t) continue;
        const bool cursor = static_cast<int>(i) == under, picked = static_cast<int>(i) == picked_;
        const bool cursorCame = cursor && !t->HasCursor(), pickedChanged = picked != t->Picked();
        t->SetKeyMarks(cursor, picked);
        if (pickedChanged) NotifyTileChanged(t);
        if (cursorCame && playArea_ && playArea_->hasFocus()) NotifyCursorOn(t);
    }
}

bool CPuzzleDlg::PlayKey(int key) {
    const int n = game_.Grid();
    QPoint step;
    switch (key) {
        case Qt::Key_Left: step = {-1, 0}; break;
        case Qt::Key_Right: step = {1, 0}; break;
        case Qt::Key_Up: step = {0, -1}; break;
        case Qt::Key_Down: step = {0, 1}; break;
        case Qt::Key_Space: {
            keyMarksShown_ = true;
            const int under = TileAtCursor();
            if (picked_ < 0) {
                // As a drag: only a tile not yet in place, while the game runs.
                if (game_.Running() && under >= 0 && !game_.Tiles()[static_cast<std::size_t>(under)].InPlace())
                    picked_ = under;
            } else if (under == picked_ || !game_.Running()) {
                picked_ = -1;  // put down where it was
            } else {
                const int dropped = picked_;
                picked_ = -1;
                const QRect cell = CursorCell();
                game_.Drop(dropped, {cell.center().x(), cell.center().y()});
            }
            UpdateKeyMarks();
            return true;
        }
        case Qt::Key_Escape:
            // Escape first puts a picked tile down; then it closes the window as before.
            if (picked_ < 0) return false;
            picked_ = -1;
            UpdateKeyMarks();
            return true;
        default: return false;
    }
    keyMarksShown_ = true;
    cursor_ = QPoint(std::clamp(cursor_.x() + step.x(), 0, std::max(0, n - 1)),
                     std::clamp(cursor_.y() + step.y(), 0, std::max(0, n - 1)));
    UpdateKeyMarks();
    return true;
}

void CPuzzleDlg::TileFrameChanged(int id, bool) {
    if (CPuzzlePeace* t = Tile(id)) t->update();
}

void CPuzzleDlg::PictureChanged() {
    for (auto& t : tiles_)
        if (t) t->update();
}

void CPuzzleDlg::PlaySound(int waveId) {
    if (auto player = platform::Sounds()) player->PlayWave(waveId);
}

void CPuzzleDlg::PictureUnavailable(const std::string& message) {
    platform::AfxMessageBox(message, platform::MB_ICONERROR);
    QCoreApplication::exit(-1);
}

void CPuzzleDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(250, 250, 250));
    if (!background_.IsEmpty()) background_.Draw(&p, 0, 0);
    // The small close glyph, sunken while the press that closes the window is handled.
    const QRect r = kCloseGlyph;
    const QPoint shift = closePressed_ ? QPoint(1, 1) : QPoint(0, 0);
    p.fillRect(r, closePressed_ ? QColor(224, 224, 224) : QColor(250, 250, 250));
    skin::Draw3dRect(p, r, closePressed_ ? QColor(64, 64, 64) : QColor(128, 128, 128),
                     closePressed_ ? QColor(255, 255, 255) : QColor(128, 128, 128));
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF d(shift);
    p.drawLine(QPointF(r.left() + 3.5, r.top() + 3.5) + d, QPointF(r.right() - 2.5, r.bottom() - 2.5) + d);
    p.drawLine(QPointF(r.right() - 2.5, r.top() + 3.5) + d, QPointF(r.left() + 3.5, r.bottom() - 2.5) + d);
}

void CPuzzleDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && kCloseGlyph.contains(event->position().toPoint())) {
        event->accept();
        closePressed_ = true;
        repaint(kCloseGlyph);
        // Not from inside this handler: the window goes away after the click.
        QMetaObject::invokeMethod(
            this, [this] { CloseWindow(); }, Qt::QueuedConnection);
        return;
    }
    CAmigoloDlg::mousePressEvent(event);
}

void CPuzzleDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    QMetaObject::invokeMethod(
        this, [this] { CloseWindow(); }, Qt::QueuedConnection);
}

void CPuzzleDlg::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter close the puzzle as the close glyph does; a focused button takes
    // Enter itself before it gets here.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        QMetaObject::invokeMethod(
            this, [this] { CloseWindow(); }, Qt::QueuedConnection);
        return;
    }
    CAmigoloDlg::keyPressEvent(event);
}

void CPuzzleDlg::CloseWindow() {
    if (closing_) return;
    closing_ = true;
    if (game_.Dirty() &&
        platform::AfxMessageBox(app::Tr("Do you want to save this game"),
                                platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES &&
        !SaveGameFlow(this, game_) && game_.Dirty()) {
        // The save was cancelled or failed: the game stays open rather than being lost.
        closing_ = false;
        closePressed_ = false;
        return;
    }
    closePressed_ = false;
    done(QDialog::Accepted);
}

bool CPuzzleDlg::OnCommand(platform::UINT id, const platform::CommandPayload& payload) {
    if (id == ID_AUTOSTART) {
        platform::ToggleAutostart();
        return true;
    }
    return CAmigoloDlg::OnCommand(id, payload);
}

CPuzzleDlg* OpenPuzzleWindow(QWidget* board, const std::function<void(bool open)>& openChanged) {
    if (board)
        for (CPuzzleDlg* shown : board->findChildren<CPuzzleDlg*>(QString(), Qt::FindDirectChildrenOnly))
            if (shown->isVisible()) {
                shown->raise();
                shown->activateWindow();
                return shown;
            }
    auto* dlg = new CPuzzleDlg(board);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    if (openChanged) {
        QObject::connect(dlg, &QDialog::finished, dlg, [openChanged] { openChanged(false); });
        openChanged(true);
    }
    dlg->open();
    return dlg;
}

}  // namespace puzzle
