#include "organiser/ui/SortListCtrl.h"

#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>

namespace organiser {
namespace {

// The user's collation; the C locale has none (it compares code points), so it sorts as English.
QLocale UserCollation() {
    const QLocale collation = QLocale().collation();
    return collation.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : collation;
}

}  // namespace

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeWidget(parent), collator_(UserCollation()) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (sortable_) SortOnColumn(column);
    });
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
    for (QTreeWidgetItem* item : selectedItems()) {
        const int row = indexOfTopLevelItem(item);
        if (row >= 0 && (first < 0 || row < first)) first = row;
    }
    return first;
}

void CSortListCtrl::ResetSort() {
    sortColumn_ = -1;
    ascending_ = true;
    header()->setSortIndicatorShown(false);
}

QDate CSortListCtrl::ReadDate(const QString& text) {
    const QString t = text.trimmed();
    for (const QString& format :
         {QStringLiteral("d.M.yyyy"), QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("yyyy-MM-dd")}) {
        QDate date = QDate::fromString(t, format);
        if (date.isValid()) return date;
    }
    return {};
}

int CSortListCtrl::Compare(unsigned char type, const QString& a, const QString& b, const QCollator* collator) {
    switch (type) {
        case kTextCollated:
            if (collator) return collator->compare(a, b);
            [[fallthrough]];
        case kText: {
            const QByteArray x = a.toUtf8(), y = b.toUtf8();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case kTextNoCase: return QString::compare(a, b, Qt::CaseInsensitive);
        case kInteger: {
            const long long x = a.trimmed().toLongLong(), y = b.trimmed().toLongLong();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case kDate:
        case kDateFromReference: {
            // Rows that do not read as dates compare equal and keep their order.
            const QDate x = ReadDate(a), y = ReadDate(b);
            if (!x.isValid() || !y.isValid()) return 0;
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case kReal: {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        default: return 0;
    }
}

void CSortListCtrl::SortOnColumn(int column) {
    if (column < 0 || column >= columnCount()) return;
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    const unsigned char type = column < static_cast<int>(types_.size()) ? types_[static_cast<size_t>(column)]
                                                                        : static_cast<unsigned char>(kText);
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    std::vector<QTreeWidgetItem*> rows;
    while (topLevelItemCount() > 0) rows.push_back(takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* x, QTreeWidgetItem* y) {
        const QDate kx = x->data(column, kSortKeyRole).toDate(), ky = y->data(column, kSortKeyRole).toDate();
        const bool keyed = (type == kDate || type == kDateFromReference) && kx.isValid() && ky.isValid();
        const int order =
            keyed ? (kx < ky ? -1 : (ky < kx ? 1 : 0)) : Compare(type, x->text(column), y->text(column), &collator_);
        return ascending_ ? order < 0 : order > 0;
    });
    for (QTreeWidgetItem* row : rows) addTopLevelItem(row);
    for (QTreeWidgetItem* row : selected) row->setSelected(true);
    if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CSortListCtrl::mousePressEvent(QMouseEvent* event) {
    // A press below the rows takes the selection away, as a list does on its empty space.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid()) {
        clearSelection();
        setCurrentItem(nullptr);
    }
    QTreeWidget::mousePressEvent(event);
}

void CSortListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && doubleClick_) doubleClick_();
}

}  // namespace organiser
