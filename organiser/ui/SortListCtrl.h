#pragma once
// A report list that sorts by a column when its header is clicked: a second click on the
// same column turns the order round. It shows a table model through a sort proxy; each
// column compares the model's sort key for its cells as its type says, so a date column
// sorts by date, not by its text.
#include <QCollator>
#include <QTreeView>
#include <QVariant>

#include <functional>
#include <vector>

class QAbstractItemModel;

namespace organiser {

class CSortListCtrl : public QTreeView {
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
    // The role under which the model gives a cell's sort key (a date, a number); a cell
    // without one sorts by its text.
    static constexpr int kSortKeyRole = Qt::UserRole + 1;
    enum Highlight { kHighlightNormal = 0, kHighlightAllColumns = 1, kHighlightRow = 2 };

    explicit CSortListCtrl(QWidget* parent = nullptr);
    ~CSortListCtrl() override;

    // The rows to show (not owned), in their own order until a header is clicked.
    void SetSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* SourceModel() const;
    // The model row shown in a row of the list, or -1.
    int SourceRow(int row) const;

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
    // Forgets the last sort (a refill): the rows come in the model's order again.
    void ResetSort();

    // The keys a and b of a column type: below 0 when a comes first in ascending order.
    // Collated text needs the collator; without one it compares as byte-wise text.
    static int Compare(unsigned char type, const QVariant& a, const QVariant& b, const QCollator* collator = nullptr);
    // The language whose order collated text follows (the user's, unless set).
    void SetCollationLocale(const QLocale& locale) { collator_ = QCollator(locale); }

    // A double click on a row or on the empty space below the rows. A press on the empty
    // space has taken the selection away by then.
    void SetDoubleClickHandler(std::function<void()> handler) { doubleClick_ = std::move(handler); }
    // Runs whenever the selection may have changed: a click, the keyboard, a sort, a refill,
    // a row taken out, the program clearing it.
    void SetSelectionHandler(std::function<void()> handler) { selectionChanged_ = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class SortProxy;
    unsigned char TypeOf(int column) const;
    void SelectionMayHaveChanged();

    SortProxy* proxy_;
    int highlight_ = kHighlightNormal;
    bool sortable_ = false;
    std::vector<unsigned char> types_;
    int sortColumn_ = -1;
    bool ascending_ = true;
    QCollator collator_;
    std::function<void()> doubleClick_;
    std::function<void()> selectionChanged_;
};

}  // namespace organiser
