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

#include <cstdio>

namespace puzzle {

CPuzzleDlg::CPuzzleDlg(QWidget* parent) : CAmigoloDlg(parent) {
    RegisterPuzzleTexts();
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
}

bool CPuzzleDlg::OnInitDialog() {
    CAmigoloDlg::OnInitDialog();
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
    if (sheet_) sheet_->raise();
}

void CPuzzleDlg::TileMoved(int id) {
    if (CPuzzlePeace* t = Tile(id)) t->Refresh();
}

void CPuzzleDlg::TilesRefreshed() {
    for (auto& t : tiles_)
        if (t) t->Refresh();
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

CPuzzleDlg* OpenPuzzleWindow(QWidget* board, std::function<void(bool open)> openChanged) {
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
