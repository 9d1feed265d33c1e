#pragma once
// A report list that sorts by a column when its header is clicked: a second click on the
// same column turns the order round. Each column compares as its type says, so a date
// column sorts by date, not by its text.
#include <QCollator>
#include <QDateTime>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace organiser {

class CSortListCtrl : public QTreeWidget {
public:
    enum ColumnType : unsigned char {
        kText = 0,
        kTextNoCase = 1,
        kInteger = 2,
        kDate = 3,
        kNoOrder = 4,
        kReal = 5,
        kDateFromReference = 6,
        // Text as people of the user's language read it: "anna" and "Ärger" among the A's.
        kTextCollated = 7,
    };
    // A row's own sort key for a column (a date for a text that has none, or no year).
    static constexpr int kSortKeyRole = Qt::UserRole + 1;
    enum Highlight { kHighlightNormal = 0, kHighlightAllColumns = 1, kHighlightRow = 2 };

    explicit CSortListCtrl(QWidget* parent = nullptr);

    // Previous mode; modes above 2 are ignored.
    int SetHighlightType(int mode);
    // False (and no types) when one is not a column type.
    bool SetColumnTypes(const std::vector<unsigned char>& types);
    // Previous flag.
    bool SetSortable(bool on);
    // The first selected row, or -1.
    int GetSelectedIndex() const;

    // What a header click does.
    void SortOnColumn(int column);
    int SortColumn() const { return sortColumn_; }
    bool Ascending() const { return ascending_; }
    // Forgets the last sort (a refill).
    void ResetSort();

    // The texts a and b of a column type: below 0 when a comes first in ascending order.
    // Collated text needs the collator; without one it compares as byte-wise text.
    static int Compare(unsigned char type, const QString& a, const QString& b, const QCollator* collator = nullptr);
    // The language whose order collated text follows (the user's, unless set).
    void SetCollationLocale(const QLocale& locale) { collator_ = QCollator(locale); }

    // A double click on a row or on the empty space below the rows. A press on the empty
    // space has taken the selection away by then.
    void SetDoubleClickHandler(std::function<void()> handler) { doubleClick_ = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A list date: "%d.%m.%Y", the locale's short date, or ISO; an invalid date otherwise.
    static QDate ReadDate(const QString& text);

private:
    int highlight_ = kHighlightNormal;
    bool sortable_ = false;
    std::vector<unsigned char> types_;
    int sortColumn_ = -1;
    bool ascending_ = true;
    QCollator collator_;
    std::function<void()> doubleClick_;
};

}  // namespace organiser
