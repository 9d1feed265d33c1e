/*
 * Installs a Qt accessibility factory that gives the puzzle window, its play area and its tiles
 * interfaces of their own. The window lists its child widgets without the tiles. The play area is
 * a square table of Grid rows and columns whose cells are found by scanning the game's tiles for
 * the one standing in that row and column. Each tile is a cell whose parent is the play area,
 * named by where it stands, whether it is in place and where it belongs. Positions come from a
 * tile's cell minus kBoardOrigin, divided by its home size. The notify functions send name, state
 * and focus events only while assistive technology is active.
 */
#include "puzzle/ui/PuzzleAccessible.h"

#include "app/Translator.h"
#include "puzzle/PuzzleGame.h"
#include "puzzle/ui/PuzzleDlg.h"
#include "puzzle/ui/PuzzlePeace.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QWidget>

namespace puzzle {
namespace {

// app::Tr gives a std::string; QString::fromStdString reads it as UTF-8.
QString Tr(const char* english) { return QString::fromStdString(app::Tr(english)); }

void RegisterNames() {
    // The static initializer runs once, so each caller can register the names before it uses them
    // without adding them again.
    static const bool done = [] {
        app::AddPairUtf8("Puzzle board", "Puzzlefeld@");
        app::AddPairUtf8("Puzzle", "Puzzle@");
        app::AddPairUtf8("Row %1, column %2: in place", "Zeile %1, Spalte %2: am richtigen Platz@");
        app::AddPairUtf8("Row %1, column %2: not in place", "Zeile %1, Spalte %2: nicht am richtigen Platz@");
        app::AddPairUtf8("Belongs in row %1, column %2", "Gehört in Zeile %1, Spalte %2@");
        return true;
    }();
    (void)done;
}

// Tiles and the play area are direct children of the puzzle window. Null for a null widget or a
// parent that is not a CPuzzleDlg.
CPuzzleDlg* WindowOf(const QWidget* w) { return w ? dynamic_cast<CPuzzleDlg*>(w->parentWidget()) : nullptr; }

// Where a tile stands and where it belongs, as (row, column) from 0.
struct TilePlace {
    int row = 0, column = 0, homeRow = 0, homeColumn = 0;
    bool inPlace = false;
};

// Fails for a tile outside a puzzle window or with an id outside the game's tiles. The home
// rectangle is measured without kBoardOrigin, the cell with it. With home width 50, cell.x =
// kBoardOrigin + 100 gives column 2 and home.left 150 gives home column 3. The max(1, …) keeps an
// empty home rectangle from dividing by zero.
bool PlaceOf(const CPuzzlePeace* tile, TilePlace& place) {
    const CPuzzleDlg* dlg = WindowOf(tile);
    if (!dlg) return false;
    const std::vector<PuzzleTile>& tiles = dlg->Game().Tiles();
    if (tile->Id() < 0 || tile->Id() >= static_cast<int>(tiles.size())) return false;
    const PuzzleTile& t = tiles[static_cast<std::size_t>(tile->Id())];
    const int w = std::max(1, t.home.Width()), h = std::max(1, t.home.Height());
    place.column = (t.cell.x - kBoardOrigin) / w;
    place.row = (t.cell.y - kBoardOrigin) / h;
    place.homeColumn = t.home.left / w;
    place.homeRow = t.home.top / h;
    place.inPlace = t.InPlace();
    return true;
}

// The tile standing in the cell, or null.
CPuzzlePeace* TileAt(const CPuzzleDlg& dlg, int row, int column) {
    // A linear scan; the first tile whose cell maps to the row and column wins.
    const std::vector<PuzzleTile>& tiles = dlg.Game().Tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const PuzzleTile& t = tiles[i];
        // A tile with an empty home rectangle cannot be mapped to a cell and would divide by zero.
        if (t.home.Width() <= 0 || t.home.Height() <= 0) continue;
        if ((t.cell.x - kBoardOrigin) / t.home.Width() == column && (t.cell.y - kBoardOrigin) / t.home.Height() == row)
            return dlg.Tile(static_cast<int>(i));
    }
    return nullptr;
}

// Query on null returns null, so an empty cell or a missing tile gives no interface.
QAccessibleInterface* Query(QWidget* w) { return w ? QAccessible::queryAccessibleInterface(w) : nullptr; }

// The puzzle window: its controls, without the tiles, which are the play area's cells.
class PuzzleWindowAccessible : public QAccessibleWidget {
public:
    explicit PuzzleWindowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Dialog) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        // Children is rebuilt on every call, so the indexes follow the current widget children in
        // their order.
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? Query(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
        // -1 for a non-widget object or a widget that is not listed, as QList::indexOf gives.
        return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return Tr("Puzzle");
        return QAccessibleWidget::text(t);
    }

private:
    // Skips top-level windows parented here and every tile; the tiles are reached through the play
    // area instead.
    QList<QWidget*> Children() const {
        QList<QWidget*> out;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !dynamic_cast<CPuzzlePeace*>(w)) out.push_back(w);
        }
        return out;
    }
};

// The play area: a table of the board's cells, row by row.
class PlayAreaAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    PlayAreaAccessible(QWidget* w, CPuzzleDlg* dlg) : QAccessibleWidget(w, QAccessible::Table), dlg_(dlg) {}

    // Exposes the table interface so assistive technology can ask by row and column.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Tr("Puzzle board");
        return QAccessibleWidget::text(t);
    }
    // Grid 4 gives 16 children. A cell with no tile standing in it yields a null child.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        const int n = columnCount();
        // Row-major: index 6 with 4 columns is row 1, column 2.
        return n > 0 && index >= 0 ? cellAt(index / n, index % n) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        auto* tile = child ? dynamic_cast<CPuzzlePeace*>(child->object()) : nullptr;
        TilePlace place;
        if (!tile || !PlaceOf(tile, place)) return -1;
        // The inverse of child(): row 1, column 2 on a 4-wide board gives 6.
        return place.row * columnCount() + place.column;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Tests each cell's rectangle in turn and returns the first that contains the point.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (!widget()->hasFocus()) return nullptr;
        // The cursor's y is the row and its x the column; there is no focused cell unless the play
        // area has the keyboard.
        return cellAt(dlg_->Cursor().y(), dlg_->Cursor().x());
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return Query(TileAt(*dlg_, row, column)); }
    // The only selection is the picked-up tile; with none picked, Tile(-1) gives null and the
    // count is 0.
    int selectedCellCount() const override { return dlg_->Tile(dlg_->PickedTile()) ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (CPuzzlePeace* picked = dlg_->Tile(dlg_->PickedTile())) cells.push_back(Query(picked));
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    // Zero before a board exists. Rows equal columns because the board is square.
    int columnCount() const override { return dlg_->Game().Tiles().empty() ? 0 : dlg_->Game().Grid(); }
    int rowCount() const override { return columnCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Selection cannot be changed through this interface; picking up stays with the keyboard and
    // mouse.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    CPuzzleDlg* dlg_;
};

// A tile: the cell of the play area it stands in.
class TileAccessible : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit TileAccessible(CPuzzlePeace* tile) : QAccessibleWidget(tile, QAccessible::Cell), tile_(tile) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The parent is the play area, not the widget parent, so the tile sits inside the table that
    // lists it.
    QAccessibleInterface* parent() const override {
        const CPuzzleDlg* dlg = WindowOf(tile_);
        return dlg ? Query(dlg->PlayArea()) : QAccessibleWidget::parent();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        TilePlace place;
        if (!PlaceOf(tile_, place)) return {};
        // Row and column are shown from 1, while PlaceOf counts from 0.
        if (t == QAccessible::Name) return TileAccessibleName(place.row + 1, place.column + 1, place.inPlace);
        if (t == QAccessible::Description) return TileAccessibleHome(place.homeRow + 1, place.homeColumn + 1);
        return {};
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const CPuzzleDlg* dlg = WindowOf(tile_);
        s.focusable = true;
        s.selectable = true;
        s.selected = tile_->Picked();
        // Focused only while the cursor is on this tile and the play area holds the keyboard.
        s.focused = tile_->HasCursor() && dlg && dlg->PlayArea() && dlg->PlayArea()->hasFocus();
        return s;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return tile_->Picked(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override {
        TilePlace place;
        return PlaceOf(tile_, place) ? place.column : -1;
    }
    int rowIndex() const override {
        TilePlace place;
        return PlaceOf(tile_, place) ? place.row : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The table is the same play area that parent() returns.
    QAccessibleInterface* table() const override { return parent(); }

private:
    CPuzzlePeace* tile_;
};

// Tiles count only inside a puzzle window. The play area is recognised by being the window's
// PlayArea. Any other widget gets nullptr, which leaves it to Qt's own interfaces.
QAccessibleInterface* PuzzleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (auto* tile = dynamic_cast<CPuzzlePeace*>(w); tile && WindowOf(tile)) return new TileAccessible(tile);
    if (auto* dlg = dynamic_cast<CPuzzleDlg*>(w)) return new PuzzleWindowAccessible(dlg);
    if (CPuzzleDlg* dlg = WindowOf(w); dlg && dlg->PlayArea() == w) return new PlayAreaAccessible(w, dlg);
    return nullptr;
}

}  // namespace

void AttachPuzzleAccessibility() {
    RegisterNames();
    // The factory is installed once, however many puzzle windows are made.
    static const bool installed = [] {
        QAccessible::installFactory(PuzzleFactory);
        return true;
    }();
    (void)installed;
}

QString TileAccessibleName(int row, int column, bool inPlace) {
    RegisterNames();
    // %1 takes the row and %2 the column: (2, 3, true) gives "Row 2, column 3: in place".
    return Tr(inPlace ? "Row %1, column %2: in place" : "Row %1, column %2: not in place").arg(row).arg(column);
}

QString TileAccessibleHome(int row, int column) {
    RegisterNames();
    return Tr("Belongs in row %1, column %2").arg(row).arg(column);
}

void NotifyTileChanged(CPuzzlePeace* tile) {
    if (!tile || !QAccessible::isActive()) return;
    // The name carries the place and whether the tile is in place, so it is re-announced after a
    // move.
    QAccessibleEvent name(tile, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessible::State changed;
    // Only the selected flag is marked as changed, which covers picking up and putting down.
    changed.selected = true;
    QAccessibleStateChangeEvent state(tile, changed);
    QAccessible::updateAccessibility(&state);
}

void NotifyCursorOn(CPuzzlePeace* tile) {
    // Nothing is sent while no assistive technology listens.
    if (!tile || !QAccessible::isActive()) return;
    QAccessibleEvent focus(tile, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

}  // namespace puzzle
