/*
 * Holds the birthday list's rows in a vector and serves them as a flat two-column table. The date
 * column shows formatted text but sorts by the QDate itself, and every cell carries its row's id.
 * Reset swaps all rows inside one reset, Remove takes one row out inside a row removal, and IdAt
 * maps a source row back to its id.
 */
#include "organiser/ui/BirthdayListModel.h"

#include "organiser/Birthday.h"

#include <utility>

namespace organiser {

BirthdayListModel::BirthdayListModel(QObject* parent) : QAbstractTableModel(parent) {}

int BirthdayListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BirthdayListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QString BirthdayListModel::DateText(const QDate& date) {
    // An invalid date shows as an empty cell.
    if (!date.isValid()) return {};
    // A year of kNoYear drops the year: 5 March 1990 gives "05.03.1990", the same day without a
    // year gives "05.03.".
    return date.toString(date.year() == kNoYear ? QStringLiteral("dd.MM.") : QStringLiteral("dd.MM.yyyy"));
}

QVariant BirthdayListModel::data(const QModelIndex& index, int role) const {
    // Indexes from another model, from a child level or out of range give nothing, so the row
    // lookup stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return index.column() == kDateColumn ? DateText(row.date) : row.name;
        case kSortKeyRole: return index.column() == kDateColumn ? QVariant(row.date) : QVariant(row.name);
        case kIdRole: return row.id;
        default: return {};
    }
}

QVariant BirthdayListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kDateColumn: return QStringLiteral("Datum");
        case kNameColumn: return QStringLiteral("Name");
        default: return {};
    }
}

Qt::ItemFlags BirthdayListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void BirthdayListModel::Reset(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

bool BirthdayListModel::Remove(int row) {
    // The range is checked first because beginRemoveRows needs a row that exists.
    if (row < 0 || row >= rowCount()) return false;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    return true;
}

int BirthdayListModel::IdAt(int row) const {
    // Out-of-range rows give 0, which CBirthdayManager reads as no stored birthday.
    return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].id : 0;
}

}  // namespace organiser
