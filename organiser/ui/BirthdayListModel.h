#pragma once
// The rows of the birthday list: each birthday's id, date of birth and name, in the order
// of the store. The date is data: it is shown as "%d.%m.%Y" (without the year for a birthday
// saved without one) and sorted as a date, never read back from its text.
#include <QAbstractTableModel>
#include <QDate>
#include <QString>

#include <vector>

namespace organiser {

class BirthdayListModel : public QAbstractTableModel {
public:
    enum Column { kDateColumn = 0, kNameColumn = 1, kColumnCount = 2 };
    // The birthday's id, on every cell of its row.
    static constexpr int kIdRole = Qt::UserRole;
    // A cell's sort key: the date of birth, or the name.
    static constexpr int kSortKeyRole = Qt::UserRole + 1;

    struct Row {
        int id = 0;
        QDate date;
        QString name;
    };

    explicit BirthdayListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Every row replaced at once: the views see the old rows or the new ones.
    void Reset(std::vector<Row> rows);
    // Takes one row out; false when there is no such row.
    bool Remove(int row);
    // The id of a row, or 0.
    int IdAt(int row) const;

    // How the list shows a date of birth.
    static QString DateText(const QDate& date);

private:
    std::vector<Row> rows_;
};

}  // namespace organiser
