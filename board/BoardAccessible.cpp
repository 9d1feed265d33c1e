/*
 * Gives a screen reader the parts of the board that are only painted: hotspots become buttons, and
 * the horoscope and news strip become texts. AttachBoardAccessibility records each board widget
 * with its view and ticker in a process-wide table and installs a factory once; that factory
 * answers only for widgets in the table. BoardAccessible lists the widget's real children first
 * and then the painted parts in ReachableHotspots order. Each painted interface is made once per
 * key, registered with QAccessible and deleted with the board's interface. Each painted interface
 * re-checks the table or the hotspot list before answering, so that a destroyed board yields
 * invalid or empty answers.
 */
#include "board/BoardAccessible.h"

#include "app/AppTitle.h"
#include "app/Translator.h"
#include "board/BoardView.h"
#include "board/Hotspot.h"
#include "board/Ticker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <map>

namespace board {
namespace {

// The view and ticker that belong to one attached board widget.
struct Attached {
    CBoardView* view;
    CTicker* ticker;
};

// A function-local static keyed by the board widget; it is filled by AttachBoardAccessibility and
// emptied when the board is destroyed.
QHash<const QObject*, Attached>& Boards() {
    static QHash<const QObject*, Attached> boards;
    return boards;
}

void RegisterNamePairs() {
    static const struct {
        const char* english;
        const char* german;
    } kPairs[] = {
        {"Minimize", "Minimieren@"},
        {"About", "Info@"},
        {"Tell a friend", "Weiterempfehlen@"},
        {"Menu", "Menü@"},
        {"Back", "Zurück@"},
        {"Home", "Startseite@"},
        {"Horoscope", "Horoskop@"},
        {"Notes", "Notizen@"},
        {"Birthdays", "Geburtstage@"},
        {"Puzzle", "Puzzle@"},
        {"Save note", "Notiz speichern@"},
        {"Save", "Speichern@"},
        {"Edit", "Bearbeiten@"},
        {"Delete birthday", "Geburtstag löschen@"},
        {"New birthday", "Neuer Geburtstag@"},
        {"Horoscope text", "Horoskoptext@"},
        {"News", "Nachrichten@"},
        {"Note text", "Notiztext@"},
        {"Comment", "Bemerkung@"},
    };
    // Each pair registers an English name for translation together with its German form.
    for (const auto& p : kPairs) app::AddPairUtf8(p.english, p.german);
}

void RegisterNamePairsOnce() {
    // A static local is initialised exactly once, so repeated calls from HotspotName and
    // EntryTextName register the pairs only the first time.
    static const bool done = [] {
        RegisterNamePairs();
        return true;
    }();
    (void)done;
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// A part of the board that is only painted: a leaf of the board's tree, placed in board
// coordinates.
class PaintedAccessible : public QAccessibleInterface {
public:
    explicit PaintedAccessible(QWidget* board) : board_(board) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
    // The parent is the board widget's own interface, which the factory makes while the board is
    // attached.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(board_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // A rectangle of the board on the screen.
    QRect OnScreen(const QRect& r) const {
        // Painted parts keep board coordinates, and this turns them into screen coordinates, which
        // is what rect() and childAt compare against; a destroyed board yields an empty rect.
        return board_ ? QRect(board_->mapToGlobal(r.topLeft()), r.size()) : QRect();
    }

    QPointer<QWidget> board_;
};

// A painted hotspot as a push button. It holds the hotspot by its place in the view's list,
// which never changes while the board lives.
class HotspotAccessible : public PaintedAccessible, public QAccessibleActionInterface {
public:
    HotspotAccessible(QWidget* board, const CBoardView* view, int index)
        : PaintedAccessible(board), view_(view), index_(index) {}

    // The index is compared with the current list size, so a shrunk list makes the button invalid
    // instead of reading past the end.
    bool isValid() const override { return board_ && index_ < static_cast<int>(view_->Hotspots().size()); }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        return Q(HotspotName(Hotspot().command, view_->CurrentPage()));
    }

    QRect rect() const override { return isValid() ? OnScreen(Hotspot().region) : QRect(); }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.disabled = Hotspot().IsDisabled();
        // A hotspot is invisible when the board is hidden or when its pageMask lacks the current
        // page's bit.
        s.invisible = !board_->isVisible() || !(Hotspot().pageMask & view_->CurrentPage());
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // Pressing a disabled or invalid hotspot does nothing.
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid() || Hotspot().IsDisabled()) return;
        // A command may open a modal window; the caller waits for no such loop.
        const int command = Hotspot().command;
        // view_ is held as const for reading, and only running a command needs the mutable view.
        CBoardView* view = const_cast<CBoardView*>(view_);
        // The command is queued to the board's event loop, so doAction returns before any modal
        // window opens.
        QMetaObject::invokeMethod(
            board_.data(),
            [board = board_, view, command] {
                // The board may have been destroyed or detached before the queued call runs, so
                // both are checked again here.
                if (board && Boards().contains(board.data())) view->RunCommand(command);
            },
            Qt::QueuedConnection);
    }

private:
    const CHotspot& Hotspot() const { return *view_->Hotspots()[static_cast<size_t>(index_)]; }

    const CBoardView* view_;
    int index_;
};

// A painted text: the horoscope of the chosen sign, or the headline on the news strip.
class PaintedTextAccessible : public PaintedAccessible {
public:
    enum class Kind { Horoscope, News };
    PaintedTextAccessible(QWidget* board, Kind kind) : PaintedAccessible(board), kind_(kind) {}

    // Validity rests on the board still being in the table, because text and rect read its view
    // and ticker from there.
    bool isValid() const override { return board_ && Boards().contains(board_.data()); }
    QAccessible::Role role() const override {
        return kind_ == Kind::News ? QAccessible::Link : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const Attached& a = Boards()[board_.data()];
        if (kind_ == Kind::Horoscope) {
            if (t == QAccessible::Name) return Q(app::Tr("Horoscope text"));
            if (t != QAccessible::Value && t != QAccessible::Description) return {};
            const int sign = a.view->SignCode() - CmdFirstSign;
            // The value must name one of 12 signs; for example SignCode() equal to CmdFirstSign +
            // 3 gives sign 3, and anything outside 0 to 11 gives empty text.
            if (sign < 0 || sign >= 12) return {};
            std::string body = CBoardView::SignName(sign) + "\n";
            if (!a.view->DateText().empty()) body += a.view->DateText() + "\n";
            return Q(body + a.view->SignText(sign));
        }
        if (t == QAccessible::Description) return Q(app::Tr("News"));
        if (t != QAccessible::Name) return {};
        // A strip without a message or a headline still says what it is.
        if (a.ticker->GetMode() == CTicker::Message && !a.ticker->MessageText().empty())
            return Q(a.ticker->MessageText());
        // Otherwise the name is the headline whose link equals the active link, with Undouble
        // applied; an empty active link never matches.
        for (const TickerEntry& e : a.ticker->Entries())
            if (!a.ticker->ActiveLink().empty() && e.link == a.ticker->ActiveLink())
                return Q(CTicker::Undouble(e.headline));
        return Q(app::Tr("News"));
    }

    QRect rect() const override {
        if (!isValid()) return {};
        const Attached& a = Boards()[board_.data()];
        // The horoscope area is fixed at 156,161 in board coordinates with a size of 275 by 139,
        // while the news area comes from the ticker.
        return OnScreen(kind_ == Kind::News ? a.ticker->Area() : QRect(156, 161, 431 - 156, 300 - 161));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !board_ || !board_->isVisible();
        return s;
    }

private:
    Kind kind_;
};

// The board: its real controls first, then the painted parts of the shown page.
class BoardAccessible : public QAccessibleWidget {
public:
    // The board reports itself with the Window role, and its Name comes from text() below.
    explicit BoardAccessible(QWidget* board) : QAccessibleWidget(board, QAccessible::Window) {}

    ~BoardAccessible() override {
        // The painted interfaces were registered with QAccessible, so they are released through it
        // by Id when the board's interface goes.
        for (auto& [key, id] : painted_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + static_cast<int>(Painted().size()); }

    // Real widgets take the first indices and painted parts follow; with 3 widgets, index 4 gives
    // painted[1].
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) return QAccessibleWidget::child(index);
        const std::vector<QAccessibleInterface*> painted = Painted();
        const size_t i = static_cast<size_t>(index - widgets);
        return i < painted.size() ? painted[i] : nullptr;
    }

    // Painted parts are searched first, and their index is offset by the widget count to match
    // child().
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> painted = Painted();
        auto it = std::find(painted.begin(), painted.end(), child);
        if (it != painted.end()) return QAccessibleWidget::childCount() + static_cast<int>(it - painted.begin());
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // Real widgets win over painted parts at the same point, and painted rects are compared in
        // screen coordinates.
        if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y)) return w;
        for (QAccessibleInterface* p : Painted())
            if (p->rect().contains(x, y)) return p;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Q(app::kAppTitle);
        return QAccessibleWidget::text(t);
    }

private:
    // One interface per painted part, made on first use and kept with the board's.
    QAccessibleInterface* Cached(int key, const std::function<QAccessibleInterface*()>& make) const {
        auto it = painted_.find(key);
        // Keys are the hotspot's index in the view's list, -1 for the horoscope text and -2 for
        // the news strip, so each part keeps one Id across queries.
        if (it == painted_.end()) it = painted_.emplace(key, QAccessible::registerAccessibleInterface(make())).first;
        return QAccessible::accessibleInterface(it->second);
    }

    std::vector<QAccessibleInterface*> Painted() const {
        std::vector<QAccessibleInterface*> out;
        auto found = Boards().constFind(object());
        if (found == Boards().constEnd()) return out;
        const CBoardView& view = *found->view;
        const auto& all = view.Hotspots();
        // Each reachable hotspot is keyed by its position in view.Hotspots(), which
        // HotspotAccessible then uses to look it up.
        for (const CHotspot* h : ReachableHotspots(view)) {
            const int index = static_cast<int>(
                std::find_if(all.begin(), all.end(), [h](const auto& p) { return p.get() == h; }) - all.begin());
            out.push_back(Cached(index, [&] { return new HotspotAccessible(widget(), &view, index); }));
        }
        // The horoscope text is offered only on the horoscope page, while the news strip is
        // offered on every page.
        if (view.CurrentPage() == PageHoroscope)
            out.push_back(Cached(
                -1, [&] { return new PaintedTextAccessible(widget(), PaintedTextAccessible::Kind::Horoscope); }));
        out.push_back(
            Cached(-2, [&] { return new PaintedTextAccessible(widget(), PaintedTextAccessible::Kind::News); }));
        return out;
    }

    mutable std::map<int, QAccessible::Id> painted_;
};

QAccessibleInterface* BoardFactory(const QString&, QObject* object) {
    // Only attached board widgets get this interface; the factory returns null for any other
    // object.
    if (!object || !object->isWidgetType() || !Boards().contains(object)) return nullptr;
    return new BoardAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void AttachBoardAccessibility(QWidget* board, CBoardView* view, CTicker* ticker) {
    RegisterNamePairsOnce();
    // The factory is installed once per process, however many boards are attached.
    static const bool installed = [] {
        QAccessible::installFactory(BoardFactory);
        return true;
    }();
    (void)installed;
    Boards().insert(board, {view, ticker});
    // Removing the entry on destruction is what makes later isValid checks and queued commands
    // fail.
    QObject::connect(board, &QObject::destroyed, [board] { Boards().remove(board); });
}

void NotifyBoardPageChanged(QWidget* board) {
    // Nothing is sent when no accessibility client is active; ObjectReorder tells clients to fetch
    // the board's children again.
    if (!board || !Boards().contains(board) || !QAccessible::isActive()) return;
    QAccessibleEvent event(board, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

std::string HotspotName(int command, BoardPage page) {
    RegisterNamePairsOnce();
    // The sign commands are a contiguous range, and each maps to a sign index from 0 upwards.
    if (command >= CmdFirstSign && command <= CmdLastSign) return CBoardView::SignName(command - CmdFirstSign);
    switch (command) {
        case CmdWebPage: {
            std::string text = app::Tr("%s on the web");
            const auto at = text.find("%s");
            // Only the first "%s" in the translated text is replaced with the title; a translation
            // without one is returned as it is.
            if (at != std::string::npos) text.replace(at, 2, app::kAppTitle);
            return text;
        }
        case CmdTray: return app::Tr("Minimize");
        case CmdAbout: return app::Tr("About");
        case CmdSendToFriend: return app::Tr("Tell a friend");
        // The same command is named by the page it is shown on: "Menu" on the horoscope page and
        // "Back" elsewhere.
        case CmdHomeSaving: return app::Tr(page == PageHoroscope ? "Menu" : "Back");
        case CmdBirthdayList: return app::Tr("Back");
        case CmdHome: return app::Tr("Home");
        case CmdSignChoice: return app::Tr(page == PageHome ? "Horoscope" : "Back");
        case CmdNewNote: return app::Tr("Notes");
        case CmdBirthdaysBlinking: return app::Tr("Birthdays");
        case CmdPuzzle: return app::Tr("Puzzle");
        case CmdHomeFromNote: return app::Tr("Save note");
        case CmdSaveBirthday: return app::Tr("Save");
        case CmdEditBirthday: return app::Tr("Edit");
        case CmdDeleteBirthday: return app::Tr("Delete birthday");
        case CmdNewBirthday: return app::Tr("New birthday");
        // Commands without a name return an empty string.
        default: return {};
    }
}

std::string EntryTextName(BoardPage page) {
    RegisterNamePairsOnce();
    return app::Tr(page == PageBirthdayEdit ? "Comment" : "Note text");
}

std::vector<const CHotspot*> ReachableHotspots(const CBoardView& view) {
    std::vector<const CHotspot*> out;
    const unsigned page = view.CurrentPage();
    std::vector<const CHotspot*> earlier;
    // A hotspot is dropped when an earlier hotspot on the same page wholly contains its region.
    // For example, (10,10,20,20) after (0,0,100,100) is dropped. Covered hotspots still join
    // earlier, so they can hide later ones too.
    for (const auto& h : view.Hotspots()) {
        if (!(h->pageMask & page)) continue;
        const bool covered = std::any_of(earlier.begin(), earlier.end(),
                                         [&](const CHotspot* e) { return e->region.contains(h->region); });
        earlier.push_back(h.get());
        if (!covered) out.push_back(h.get());
    }
    // The result is ordered top to bottom and then left to right; the stable sort keeps list order
    // for hotspots with equal top-left corners.
    std::stable_sort(out.begin(), out.end(), [](const CHotspot* a, const CHotspot* b) {
        return a->region.top() != b->region.top() ? a->region.top() < b->region.top()
                                                  : a->region.left() < b->region.left();
    });
    return out;
}

}  // namespace board
