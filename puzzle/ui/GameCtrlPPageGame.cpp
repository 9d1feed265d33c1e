/*
 * Builds and drives the panel's game page. The constructor lays out three counters, three icon
 * buttons and five text buttons, and connects each click to a method. Each method acts on the
 * shared CPuzzleGame, then brings the counters and buttons up to date, mostly through
 * UpdateButtons. A one-second QTimer calls Tick while a game runs. StartStop switches between
 * starting and stopping; Open, NewPuzzle and LeavePage also reach it after asking about saving.
 * OnPuzzleState copies the game's points into the counters and queues GameOver once the picture is
 * complete. The high-score and rules dialogs are held by QPointer, so asking for one that is
 * already open brings that one to the front.
 */
#include "puzzle/ui/GameCtrlPPageGame.h"

#include "app/Translator.h"
#include "platform/MessageBox.h"
#include "puzzle/PuzzleGame.h"
#include "puzzle/ui/CounterStatic.h"
#include "puzzle/ui/HighScoreDlg.h"
#include "puzzle/ui/PuzzleTexts.h"
#include "puzzle/ui/SavedGameFiles.h"
#include "skin/ColourLabel.h"
#include "skin/SkinButton.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace puzzle {
namespace {

// One page colour is used for the background, the labels, the counters' text and the button
// frames, so they all blend into the page.
constexpr skin::COLORREF kPageColour = skin::RGB(250, 250, 250);

// The caption comes through Text, so it depends on the texts registered by RegisterPuzzleTexts.
skin::CColourLabel* Label(QWidget* parent, const char* text) {
    auto* l = new skin::CColourLabel(parent);
    l->SetBkColour(kPageColour);
    l->setText(Text(text));
    return l;
}

// Always adds the question icon and returns the id of the button the player pressed.
int Ask(const char* text, platform::UINT buttons) {
    return platform::AfxMessageBox(app::Tr(text), buttons | platform::MB_ICONQUESTION);
}

const char* const kRulesEnglish =
    " Rules Lumo Puzzle\n\n"
    "Put the picture back together with as few moves as possible: drag a tile onto another "
    "one and the two change places.\n\n"
    "You can play with 4, 16, 25, 64 or 100 tiles. The number of tiles sets the playing mode: "
    "Beginner (4), Average (16), Amateur (25), Intermediate (64) and Professional (100).\n\n"
    "At the end of each game your number of moves can go into the high-score list of its mode.\n\n"
    "A game can be paused, saved and carried on later.\n\n"
    "To play, choose the mode under \"Options\" and press Start under \"Game\". Lumo wishes you "
    "a lot of fun!\n\n"
    "Tip: take a good look at the picture before you start.\n\n"
    "The pictures are renewed from time to time.";
const char* const kRulesGerman =
    "Spielregel Lumo Puzzle\n\n"
    "Setze das Bild mit möglichst wenigen Zügen wieder zusammen: Ziehe ein Teil auf ein anderes, "
    "und die beiden tauschen ihre Plätze.\n\n"
    "Gespielt wird mit 4, 16, 25, 64 oder 100 Teilen. Die Zahl der Teile bestimmt den Spielmodus: "
    "Anfänger (4), Normal (16), Amateur (25), Fortgeschritten (64) und Professionell (100).\n\n"
    "Am Ende jedes Spiels kann deine Zugzahl in die Bestenliste ihres Modus eingetragen werden.\n\n"
    "Ein Spiel lässt sich anhalten, speichern und später fortsetzen.\n\n"
    "Zum Spielen wähle den Modus unter \"Optionen\" und drücke Start unter \"Spiel\". Lumo wünscht "
    "dir viel Spaß!\n\n"
    "Tipp: Präge dir das Bild vor dem Start gut ein.\n\n"
    "Die Bilder werden von Zeit zu Zeit erneuert.";

}  // namespace

CGameCtrlPPageGame::CGameCtrlPPageGame(QWidget* parent, CPuzzleGame& game) : QWidget(parent), game_(game) {
    // The texts must be registered before the first Text lookup below.
    RegisterPuzzleTexts();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, skin::ToQColor(kPageColour));
    setPalette(pal);

    // Every counter gets the same green face and page-coloured figures, 20 pixels high.
    auto counter = [this](CCounterStatic::Mode mode) {
        auto* c = new CCounterStatic(this);
        c->SetMode(mode);
        c->SetColours(skin::RGB(0, 102, 39), kPageColour);
        c->setFixedHeight(20);
        return c;
    };
    time_ = counter(CCounterStatic::kTime);
    moves_ = counter(CCounterStatic::kNumber);
    moves_->SetWidth(4);
    trueFalse_ = counter(CCounterStatic::kPair);

    // These are icon-only 24-pixel buttons. The event filter installed on each lets eventFilter
    // place their tooltips.
    auto small = [this](int icon, const char* tip) {
        auto* b = new skin::CSkinButton(QString(), this);
        b->SetIcon(icon, skin::CSkinButton::kNoRestIcon);
        b->SetColours(skin::RGB(240, 246, 241), skin::RGB(0, 102, 39), kPageColour, skin::RGB(0, 0, 0), kPageColour,
                      skin::RGB(0, 0, 0));
        b->setToolTip(Text(tip));
        // A picture alone: the tooltip says what it does, to a screen reader too.
        b->setAccessibleName(Text(tip));
        b->setFixedSize(24, 24);
        b->installEventFilter(this);
        return b;
    };
    new_ = small(144, "New Puzzle");
    open_ = small(142, "Open Puzzle");
    save_ = small(143, "Save Puzzle");
    // The desktop's usual keys for the three file actions.
    new_->setShortcut(QKeySequence::New);
    open_->setShortcut(QKeySequence::Open);
    save_->setShortcut(QKeySequence::Save);

    auto button = [this](const char* text) {
        auto* b = new skin::CSkinButton(Text(text), this);
        b->SetColours(skin::RGB(240, 246, 241), skin::RGB(0, 102, 39), kPageColour, skin::RGB(0, 0, 0), kPageColour,
                      skin::RGB(0, 0, 0));
        b->setFixedHeight(24);
        return b;
    };
    start_ = button("&Start");
    pause_ = button("&Pause");
    undo_ = button("&Undo");
    highscore_ = button("&Highscore...");
    auto* rules = button("&Rules...");
    rules->SetIcon(147, skin::CSkinButton::kNoRestIcon);
    rules_ = rules;
    // Before any game runs there is nothing to pause, undo or save. From here on UpdateButtons
    // sets these three.
    pause_->setEnabled(false);
    undo_->setEnabled(false);
    save_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 8);
    layout->setSpacing(3);
    // Each counter is read out under its label.
    auto labelled = [this, layout](const char* text, CCounterStatic* shown) {
        skin::CColourLabel* label = Label(this, text);
        label->setBuddy(shown);
        layout->addWidget(label);
        layout->addWidget(shown);
    };
    labelled("Time:", time_);
    layout->addSpacing(4);
    labelled("Moves:", moves_);
    layout->addSpacing(4);
    labelled("True / False", trueFalse_);
    layout->addSpacing(8);
    auto* icons = new QHBoxLayout;
    icons->setSpacing(2);
    // Centred like the captions below them.
    icons->addStretch(1);
    icons->addWidget(new_);
    icons->addWidget(open_);
    icons->addWidget(save_);
    icons->addStretch(1);
    layout->addLayout(icons);
    layout->addSpacing(6);
    for (QPushButton* b : {start_, pause_, undo_, highscore_}) layout->addWidget(b);
    // The stretch pushes Rules down to the bottom edge of the page.
    layout->addStretch(1);
    layout->addWidget(rules_);

    // The timer is only started and stopped by StartStop, Pause, LeavePage and GameOver; each
    // timeout adds one second.
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, [this] { Tick(); });
    connect(start_, &QPushButton::clicked, this, [this] { StartStop(); });
    connect(pause_, &QPushButton::clicked, this, [this] { Pause(); });
    connect(undo_, &QPushButton::clicked, this, [this] { Undo(); });
    connect(highscore_, &QPushButton::clicked, this, [this] { ShowHighScores(); });
    connect(rules_, &QPushButton::clicked, this, [this] { ShowRules(); });
    connect(new_, &QPushButton::clicked, this, [this] { NewPuzzle(); });
    connect(open_, &QPushButton::clicked, this, [this] { Open(); });
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
}

void CGameCtrlPPageGame::EnterScore(std::uint32_t moves, int mode) {
    // The unique_ptr deletes the dialog when this method returns, unless it has been released
    // below.
    auto scores = std::make_unique<CHighScoreDlg>(window(), mode);
    scores->setAttribute(Qt::WA_DeleteOnClose);
    // Shown: the list goes by itself once closed. Otherwise it goes now (and writes the file).
    if (scores->EnterScore(moves, mode) && scores->isVisible()) ShowOnTop(scores.release());
}

// Only tooltip events of the three icon buttons are handled here; everything else goes to the base
// class. The tooltip is shown, then every visible QTipLabel top-level widget is moved so its
// bottom sits 2 pixels above the button. For a button whose top is at y 300 and a tip 20 high, the
// tip moves to y 278. Returning true stops Qt from showing its own tooltip.
bool CGameCtrlPPageGame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || (watched != new_ && watched != open_ && watched != save_))
        return QWidget::eventFilter(watched, event);
    // Below the small buttons stand Start and Stop: their tooltips open above them instead.
    auto* button = static_cast<QWidget*>(watched);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), button->toolTip(), button);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) {
            const QPoint top = button->mapToGlobal(QPoint(0, 0));
            w->move(w->x(), top.y() - w->height() - 2);
        }
    return true;
}

// The three lookups map the page's ids to its widgets and return null for any other id.
QPushButton* CGameCtrlPPageGame::Button(int id) const {
    switch (id) {
        case IDC_START: return start_;
        case IDC_PAUSE: return pause_;
        case IDC_UNDO: return undo_;
        case IDC_HIGHSCORE: return highscore_;
        case IDC_RULES: return rules_;
        default: return nullptr;
    }
}

skin::CSkinButton* CGameCtrlPPageGame::SmallButton(int id) const {
    switch (id) {
        case IDC_NEW: return new_;
        case IDC_OPEN: return open_;
        case IDC_SAVE: return save_;
        default: return nullptr;
    }
}

CCounterStatic* CGameCtrlPPageGame::Counter(int id) const {
    switch (id) {
        case IDC_TIME: return time_;
        case IDC_MOVES: return moves_;
        case IDC_TRUEFALSE: return trueFalse_;
        default: return nullptr;
    }
}

// Pause is on only while a game runs. Undo also needs the game unpaused and a move to take back.
// Save follows only the dirty flag, so an unsaved stopped game can still be saved.
void CGameCtrlPPageGame::UpdateButtons() {
    pause_->setEnabled(game_.Running());
    undo_->setEnabled(game_.Running() && !game_.Paused() && game_.CanUndo());
    save_->setEnabled(game_.Dirty());
}

void CGameCtrlPPageGame::RepaintBoard() {
    // Updates the whole top-level window, not just this page.
    if (QWidget* w = window()) w->update();
}

// The game keeps the time; the display reads it back from Elapsed.
void CGameCtrlPPageGame::Tick() {
    game_.AddSecond();
    time_->SetTime(game_.Elapsed());
}

void CGameCtrlPPageGame::OnPuzzleState(bool completed, const CPuzzleGamePoints& points) {
    moves_->SetNumber(static_cast<int>(points.moves));
    trueFalse_->SetPair(static_cast<int>(points.trueCount), static_cast<int>(points.falseCount));
    time_->SetTime(game_.Elapsed());
    UpdateButtons();
    // Game over runs after the drop that finished the picture has returned.
    if (completed)
        QMetaObject::invokeMethod(
            this, [this] { GameOver(); }, Qt::QueuedConnection);
}

void CGameCtrlPPageGame::GameOver() {
    // The game is switched off only if it is still running. Clearing the dirty flag means a later
    // stop or page change asks nothing about saving.
    clock_.stop();
    if (game_.Running()) game_.ToggleRunning();
    game_.SetDirty(false);
    start_->setText(Text("&Start"));
    UpdateButtons();
    platform::AfxMessageBox(app::Tr("Game over"), platform::MB_ICONINFORMATION);
    // A hook set by SetScoreEntry takes the place of the high-score dialog.
    if (scoreEntry_)
        scoreEntry_(game_.Points().moves, game_.Mode());
    else
        EnterScore(game_.Points().moves, game_.Mode());
    // With the list open the window comes up when it closes.
    if (!scores_ || !scores_->isVisible())
        if (QWidget* w = window()) w->raise();
}

// The QPointer goes to null when WA_DeleteOnClose deletes the dialog. That is how ShowHighScores
// and GameOver know whether the list is still open.
void CGameCtrlPPageGame::ShowOnTop(CHighScoreDlg* scores) {
    scores_ = scores;
    connect(scores, &QDialog::finished, this, [this] {
        if (QWidget* w = window()) w->raise();
    });
}

bool CGameCtrlPPageGame::StartStop() {
    // Stopping. The clock halts while the questions are open, so time spent answering is not
    // counted.
    if (game_.Running()) {
        clock_.stop();
        if (game_.Dirty()) {
            const int answer = Ask("Do you want to save this game", platform::MB_YESNOCANCEL);
            if (answer == platform::IDCANCEL) {
                clock_.start();
                return false;
            }
            // A save that did not happen keeps the game running.
            if (answer == platform::IDYES && !SaveGameFlow(window(), game_) && game_.Dirty()) {
                if (!game_.Paused()) clock_.start();
                return false;
            }
        } else if (!leaving_) {
            if (Ask("Do you want to stop this game", platform::MB_YESNO | platform::MB_DEFBUTTON2) != platform::IDYES) {
                clock_.start();
                return false;
            }
        }
        // Stopping always ends with a fresh unshuffled board and zero time and moves.
        game_.ToggleRunning();
        game_.SetPaused(false);
        game_.NewBoard(nullptr, false, false);
        game_.ResetElapsed();
        game_.ResetMoves();
        start_->setText(Text("&Start"));
        pause_->setText(Text("&Pause"));
        time_->SetTime(0);
        moves_->SetNumber(0);
    } else {
        // Starting. A board that was loaded and not yet started keeps its tiles and time.
        // Otherwise the tiles are shuffled and the counters are zeroed; with 16 tiles the pair
        // reads "00 / 16".
        if (!game_.LoadedPending()) {
            game_.Shuffle();
            game_.ResetElapsed();
            moves_->SetNumber(0);
            const int n = static_cast<int>(game_.Tiles().size());
            trueFalse_->SetPair(0, n);
        }
        time_->SetTime(game_.Elapsed());
        clock_.start();
        start_->setText(Text("&Stop"));
        pause_->setText(Text("&Pause"));
        game_.SetPaused(false);
        // Clearing the pending flag means the next Start shuffles again.
        game_.SetLoadedPending(false);
        game_.ToggleRunning();
    }
    UpdateButtons();
    RepaintBoard();
    return true;
}

void CGameCtrlPPageGame::Pause() {
    // The clock and the caption follow the old pause state, and the flag flips afterwards.
    if (game_.Paused()) {
        clock_.start();
        pause_->setText(Text("&Pause"));
    } else {
        clock_.stop();
        pause_->setText(Text("&Resume"));
    }
    game_.SetPaused(!game_.Paused());
    UpdateButtons();
}

void CGameCtrlPPageGame::Undo() {
    // Undo acts only in a running, unpaused game, the same rule UpdateButtons uses for the button.
    if (game_.Running() && !game_.Paused()) game_.Undo();
    UpdateButtons();
}

void CGameCtrlPPageGame::Save() {
    // Pause is a toggle, so the two calls put the pause state back as it was before the save.
    const bool running = game_.Running();
    if (running) Pause();
    SaveGameFlow(window(), game_);
    if (running) Pause();
    UpdateButtons();
}

void CGameCtrlPPageGame::Open() {
    // A running game has to stop first. If the player keeps it running, nothing is opened.
    if (game_.Running() && !StartStop()) return;
    // After a successful open, Start goes on with the loaded board, so it reads Restart.
    if (OpenGameFlow(window(), game_)) start_->setText(Text("&Restart"));
    time_->SetTime(game_.Elapsed());
    UpdateButtons();
}

void CGameCtrlPPageGame::GameLoaded() {
    // Shows the same as a successful Open.
    start_->setText(Text("&Restart"));
    time_->SetTime(game_.Elapsed());
    UpdateButtons();
}

void CGameCtrlPPageGame::NewPuzzle() {
    // The path is cleared first, so the next game is not tied to the old file.
    game_.SetSavedGamePath("");
    if (game_.Running()) {
        // When a game runs, StartStop builds the new board; the player may refuse, and then
        // nothing changes.
        StartStop();
        return;
    }
    game_.NewBoard(nullptr, false, false);
    game_.ResetElapsed();
    game_.ResetMoves();
    time_->SetTime(0);
    moves_->SetNumber(0);
    start_->setText(Text("&Start"));
    UpdateButtons();
}

// Returns false only on Cancel, or when a wanted save failed and left the game dirty. The game
// itself is not stopped here.
bool CGameCtrlPPageGame::EndOpenedGame() {
    if (game_.Dirty()) {
        const int answer = Ask("Do you want to save this game", platform::MB_YESNOCANCEL);
        if (answer == platform::IDCANCEL) return false;
        // A save that did not happen keeps the game.
        if (answer == platform::IDYES && !SaveGameFlow(window(), game_) && game_.Dirty()) return false;
    }
    game_.SetSavedGamePath("");
    return true;
}

void CGameCtrlPPageGame::BoardReplaced() {
    // Only the counters and captions are reset; the new board itself comes from the caller.
    game_.ResetElapsed();
    game_.ResetMoves();
    time_->SetTime(0);
    moves_->SetNumber(0);
    start_->setText(Text("&Start"));
    pause_->setText(Text("&Pause"));
    UpdateButtons();
}

bool CGameCtrlPPageGame::LeavePage() {
    // With no game running the page may always change.
    if (!game_.Running()) return true;
    clock_.stop();
    // leaving_ makes the StartStop call below skip its stop question. Every refusing path clears
    // it again; on success it stays set until PageActivated.
    leaving_ = true;
    if (game_.Dirty()) {
        const int answer =
            Ask("This action will stop the current game.\n\nDo you want to save this game before you stop",
                platform::MB_YESNOCANCEL);
        if (answer == platform::IDCANCEL) {
            if (!game_.Paused()) clock_.start();
            leaving_ = false;
            return false;
        }
        if (answer == platform::IDYES) {
            if (!SaveGameFlow(window(), game_) && game_.Dirty()) {
                if (!game_.Paused()) clock_.start();
                leaving_ = false;
                return false;
            }
        } else {
            // No means give the game up, so the unsaved changes are dropped.
            game_.SetDirty(false);
        }
    } else if (Ask("This action will stop the current game.\n\nDo you want to stop",
                   platform::MB_YESNO | platform::MB_DEFBUTTON2) != platform::IDYES) {
        leaving_ = false;
        return false;
    }
    // Saved or given up: stopping asks nothing more.
    game_.SetDirty(false);
    StartStop();
    return true;
}

void CGameCtrlPPageGame::ShowHighScores() {
    // One list at a time: the button again brings it to the front.
    if (scores_ && scores_->isVisible()) {
        scores_->raise();
        scores_->activateWindow();
        return;
    }
    // open returns at once, so the list stays up while the page goes on.
    auto* scores = new CHighScoreDlg(window(), game_.Mode());
    scores->setAttribute(Qt::WA_DeleteOnClose);
    ShowOnTop(scores);
    scores->open();
}

void CGameCtrlPPageGame::ShowRules() {
    // Same one-at-a-time rule as the high-score list. A closed dialog deletes itself, and the
    // QPointer then reads null.
    if (rulesDialog_ && rulesDialog_->isVisible()) {
        rulesDialog_->raise();
        rulesDialog_->activateWindow();
        return;
    }
    auto* dialog = new QDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    rulesDialog_ = dialog;
    // The title and the text both follow the user's language; every other language gets English.
    const bool german = app::UserLanguage() == app::kGerman;
    dialog->setWindowTitle(german ? QStringLiteral("Spielregeln...") : QStringLiteral("Rules..."));
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QTextEdit(dialog);
    text->setReadOnly(true);
    QPalette pal = text->palette();
    pal.setColor(QPalette::Base, Qt::white);
    text->setPalette(pal);
    text->setPlainText(QString::fromUtf8(german ? kRulesGerman : kRulesEnglish));
    text->setAccessibleName(dialog->windowTitle());
    // Tall enough for the whole text at this width: the rules never hide behind a scroll bar.
    // A document of its own is measured: the field's own is laid out for its width only once
    // it shows.
    constexpr int kTextWidth = 420;
    // Polishing first makes the font and frame width those of the active style before the text is
    // measured.
    text->ensurePolished();
    const int frame = 2 * text->frameWidth();
    QTextDocument probe;
    probe.setDefaultFont(text->font());
    probe.setDocumentMargin(text->document()->documentMargin());
    probe.setPlainText(text->toPlainText());
    probe.setTextWidth(kTextWidth - frame);
    // The probe's height is rounded up and the frame added on top. With a 1-pixel frame the text
    // is laid out 418 wide, and the field is 2 taller than the text.
    text->setFixedSize(kTextWidth, static_cast<int>(std::ceil(probe.size().height())) + frame);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->open();
}

}  // namespace puzzle
