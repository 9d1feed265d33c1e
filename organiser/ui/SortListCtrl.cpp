#include "organiser/ui/SortListCtrl.h"

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace organiser {
namespace {

// The user's collation; the C locale has none (it compares code points), so it sorts as English.
QLocale UserCollation() {
    const QLocale collation = QLocale().collation();
    return collation.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : collation;
}

template <typename T>
int Order(const T& x, const T& y) {
    return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

// Orders the model's rows by the sort key of the sorted column, as its column type says.
// Qt sorts stably, from the order shown: rows that compare equal keep their order.
class CSortListCtrl::SortProxy : public QSortFilterProxyModel {
public:
    explicit SortProxy(CSortListCtrl& list) : QSortFilterProxyModel(&list), list_(list) {
        // The order lasts until the next sort or refill.
        setDynamicSortFilter(false);
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        return Compare(list_.TypeOf(left.column()), Key(left), Key(right), &list_.collator_) < 0;
    }

private:
    static QVariant Key(const QModelIndex& index) {
        const QVariant key = index.data(kSortKeyRole);
        return key.isValid() ? key : index.data(Qt::DisplayRole);
    }

    CSortListCtrl& list_;
};

CSortListCtrl::CSortListCtrl(QWidget* parent)
    : QTreeView(parent), proxy_(new SortProxy(*this)), collator_(UserCollation()) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setModel(proxy_);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (sortable_) SortOnColumn(column);
    });
    // A model reset clears the selection without a word: every change is reported here.
    const auto report = [this] { SelectionMayHaveChanged(); };
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, report);
    connect(proxy_, &QAbstractItemModel::modelReset, this, report);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, report);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, report);
}

CSortListCtrl::~CSortListCtrl() {
    // The handler goes with this object; the proxy and the selection go later, with the view.
    disconnect(proxy_, nullptr, this, nullptr);
    disconnect(selectionModel(), nullptr, this, nullptr);
}

void CSortListCtrl::SetSourceModel(QAbstractItemModel* model) {
    proxy_->setSourceModel(model);
    ResetSort();
}

QAbstractItemModel* CSortListCtrl::SourceModel() const { return proxy_->sourceModel(); }

int CSortListCtrl::SourceRow(int row) const {
    const QModelIndex source = proxy_->mapToSource(proxy_->index(row, 0));
    return source.isValid() ? source.row() : -1;
}

void CSortListCtrl::SelectionMayHaveChanged() {
    if (selectionChanged_) selectionChanged_();
}

int CSortListCtrl::SetHighlightType(int mode) {
    const int previous = highlight_;
    if (mode < 0 || mode > kHighlightRow) return previous;
    highlight_ = mode;
    setSelectionBehavior(mode == kHighlightNormal ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(mode != kHighlightNormal);
    viewport()->update();
    return previous;
}

bool CSortListCtrl::SetColumnTypes(const std::vector<unsigned char>& types) {
    if (std::any_of(types.begin(), types.end(), [](unsigned char t) { return t > kTextCollated; })) {
        types_.clear();
        return false;
    }
    types_ = types;
    return true;
}

bool CSortListCtrl::SetSortable(bool on) {
    const bool previous = sortable_;
    sortable_ = on;
    return previous;
}

int CSortListCtrl::GetSelectedIndex() const {
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

unsigned char CSortListCtrl::TypeOf(int column) const {
    return column >= 0 && column < static_cast<int>(types_.size()) ? types_[static_cast<size_t>(column)]
                                                                   : static_cast<unsigned char>(kText);
}

void CSortListCtrl::ResetSort() {
    sortColumn_ = -1;
    ascending_ = true;
    proxy_->sort(-1);
    header()->setSortIndicatorShown(false);
}

int CSortListCtrl::Compare(unsigned char type, const QVariant& a, const QVariant& b, const QCollator* collator) {
    switch (type) {
        case kTextCollated:
            if (collator) return collator->compare(a.toString(), b.toString());
            [[fallthrough]];
        case kText: return Order(a.toString().toUtf8(), b.toString().toUtf8());
        case kTextNoCase: return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
        case kInteger: return Order(a.toString().trimmed().toLongLong(), b.toString().trimmed().toLongLong());
        case kDate:
        case kDateFromReference: {
            // Rows without a date compare equal and keep their order.
            const QDate x = a.toDate(), y = b.toDate();
            if (!x.isValid() || !y.isValid()) return 0;
            return Order(x, y);
        }
        case kReal: return Order(a.toDouble(), b.toDouble());
        default: return 0;
    }
}

void CSortListCtrl::SortOnColumn(int column) {
    if (column < 0 || column >= proxy_->columnCount()) return;
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    const Qt::SortOrder order = ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder;
    proxy_->sort(column, order);
    // The current row stays current, on its first column, as after a click on its date.
    const QModelIndex current = currentIndex();
    if (current.isValid()) selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
}

void CSortListCtrl::mousePressEvent(QMouseEvent* event) {
    // A press below the rows takes the selection away, as a list does on its empty space.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
    }
    QTreeView::mousePressEvent(event);
}

void CSortListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && doubleClick_) doubleClick_();
}

}  // namespace organiser
