// The birthday pages on the real board, used with the mouse as a person does: the delete
// and edit buttons follow the list's selection, whatever changes it.
#include "board/LumoDesklyDlg.h"
#include "organiser/Action.h"
#include "organiser/ui/BirthdayEditor.h"
#include "organiser/ui/NoteWindows.h"
#include "organiser/ui/SortListCtrl.h"
#include "platform/OleDateTime.h"
#include "tests/board/OpenBoard.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

using namespace board;

namespace {

const QPoint kDeleteButton(274, 317);  // the bin beside the list
const QPoint kEditButton(330, 313);

// Birthdays stored before the board starts, in this order.
void StoreBirthdays(const std::vector<std::string>& names) {
    organiser::CActionTimer store;
    store.StartEmpty();
    int day = 1;
    for (const std::string& name : names) {
        organiser::CActionEntry e;
        e.SetText("_name_" + name);
        e.date = platform::COleDateTime(1980, 3, day++, 0, 0, 0);
        e.notify = 0;
        e.yearC = 0;
        store.Add(e);
    }
    ASSERT_TRUE(store.Save());
}

std::vector<std::string> StoredNames() {
    organiser::CActionTimer store;
    std::vector<std::string> names;
    if (!store.Load() || !store.HasEntries()) return names;
    organiser::CActionEntry e;
    while (store.Next(e)) names.push_back(e.Name());
    return names;
}

class BirthdayBoard : public OpenBoard {
public:
    organiser::CSortListCtrl* List() { return static_cast<organiser::CSortListCtrl*>(Control(IDC_BIRTHDAY_LIST)); }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < List()->model()->rowCount(); ++i)
            rows.push_back(List()->model()->index(i, 1).data().toString().toStdString());
        return rows;
    }
    QRect RowRect(int row) { return List()->visualRect(List()->model()->index(row, 0)); }
    bool NothingSelected() { return !List()->selectionModel()->hasSelection(); }
    void ClickRow(int row) {
        const QRect r = RowRect(row);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, r.center());
    }
    void ClickBoard(QPoint at) { QTest::mouseClick(this, Qt::LeftButton, {}, at); }
    // A double click as the window system delivers it: press, release, press, double click, release.
    static void DoubleClick(QWidget* w, QPoint at) {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }
    // The editor's fields and the birthday they edit: a child of the board.
    organiser::CBirthdayEditor& Editor() {
        for (QObject* child : children())
            if (auto* editor = dynamic_cast<organiser::CBirthdayEditor*>(child)) return *editor;
        throw std::logic_error("the board has no birthday editor");
    }
    // The buttons are live: the list has a selection and the page draws the live bin. Both
    // painted buttons say so to assistive technology as one.
    bool ButtonsLive() {
        const bool bin = PaintedButtonLive(kDeleteButton);
        EXPECT_EQ(PaintedButtonLive(kEditButton), bin);
        return bin;
    }
    bool PaintedButtonLive(QPoint at) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(this);
        for (int i = 0; face && i < face->childCount(); ++i) {
            QAccessibleInterface* part = face->child(i);
            if (part && part->role() == QAccessible::Button && !part->state().invisible &&
                part->rect().contains(mapToGlobal(at)))
                return !part->state().disabled;
        }
        ADD_FAILURE() << "no painted button at " << at.x() << "," << at.y();
        return false;
    }
};

}  // namespace

// A second quick click on the bin after a deletion deletes nothing more: after a deletion
// nothing is selected and both buttons are greyed.
TEST(BirthdayPages, ASecondQuickClickOnDeleteDeletesNothingMore) {
    for (const int row : {0, 1, 2}) {
        SCOPED_TRACE(row);
        StoreBirthdays({"Anna", "Ben", "Cleo"});
        BirthdayBoard board;
        ASSERT_TRUE(board.Started());
        board.SendMessage(platform::WM_COMMAND, ID_HOME, 0);
        board.GoTo(PageBirthdayList);
        ASSERT_EQ(board.Rows(), (std::vector<std::string>{"Anna", "Ben", "Cleo"}));
        EXPECT_FALSE(board.ButtonsLive());
        board.ClickRow(row);
        ASSERT_TRUE(board.ButtonsLive());
        board.ClickBoard(kDeleteButton);
        board.ClickBoard(kDeleteButton);
        std::vector<std::string> left{"Anna", "Ben", "Cleo"};
        left.erase(left.begin() + row);
        EXPECT_EQ(board.Rows(), left);
        EXPECT_TRUE(board.NothingSelected());
        EXPECT_FALSE(board.ButtonsLive());
        EXPECT_EQ(StoredNames(), left);
        // The greyed edit button opens no editor either.
        board.ClickBoard(kEditButton);
        EXPECT_EQ(board.Page(), PageBirthdayList);
        organiser::CActionTimer().DeleteFile();
    }
}

// The buttons follow the selection however it changes: a click on a row, the keyboard, a
// sort, a refill of the list, leaving and coming back, the program clearing it.
TEST(BirthdayPages, TheButtonsFollowTheSelectionWhateverChangesIt) {
    StoreBirthdays({"Anna", "Ben", "Cleo"});
    BirthdayBoard board;
    ASSERT_TRUE(board.Started());
    board.GoTo(PageBirthdayList);
    board.ClickRow(1);
    EXPECT_TRUE(board.ButtonsLive());
    // Sorting keeps the selected birthday selected.
    board.List()->header()->sectionClicked(0);
    board.List()->header()->sectionClicked(0);
    ASSERT_EQ(board.Rows(), (std::vector<std::string>{"Cleo", "Ben", "Anna"}));
    EXPECT_TRUE(board.ButtonsLive());
    const QModelIndexList selected = board.List()->selectionModel()->selectedRows(1);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().data().toString(), "Ben");
    // The keyboard moves it.
    board.List()->setFocus();
    QTest::keyClick(board.List(), Qt::Key_Down);
    EXPECT_TRUE(board.ButtonsLive());
    // A refill (a card closing refills the list) leaves nothing selected.
    board.SendCommand(organiser::CNoteWindows::kBirthdayClosed, std::string("no window of this key"));
    EXPECT_TRUE(board.NothingSelected());
    EXPECT_FALSE(board.ButtonsLive());
    // Selected, then the page left and entered again: a fresh list, greyed buttons.
    board.ClickRow(0);
    EXPECT_TRUE(board.ButtonsLive());
    board.GoTo(PageHome);
    board.GoTo(PageBirthdayList);
    EXPECT_TRUE(board.NothingSelected());
    EXPECT_FALSE(board.ButtonsLive());
    // A selection cleared from the program.
    board.ClickRow(2);
    EXPECT_TRUE(board.ButtonsLive());
    board.List()->clearSelection();
    EXPECT_FALSE(board.ButtonsLive());
}

// A double click on the list's empty space opens the editor for a new birthday, even with a
// row selected before; one on a row opens that birthday.
TEST(BirthdayPages, ADoubleClickOnTheEmptySpaceOpensANewBirthday) {
    StoreBirthdays({"Anna", "Ben"});
    BirthdayBoard board;
    ASSERT_TRUE(board.Started());
    auto* name = static_cast<QLineEdit*>(board.Control(IDC_NAME));
    for (const bool selectedFirst : {false, true}) {
        SCOPED_TRACE(selectedFirst);
        board.GoTo(PageBirthdayList);
        if (selectedFirst) board.ClickRow(1);
        const QRect last = board.RowRect(1);
        const QPoint below(last.center().x(), last.bottom() + 20);
        ASSERT_LT(below.y(), board.List()->viewport()->height());
        board.DoubleClick(board.List()->viewport(), below);
        ASSERT_EQ(board.Page(), PageBirthdayEdit);
        EXPECT_EQ(board.Editor().EditedId(), 0);
        EXPECT_TRUE(name->text().isEmpty());
    }
    board.GoTo(PageBirthdayList);
    const QRect ben = board.RowRect(1);
    board.DoubleClick(board.List()->viewport(), ben.center());
    ASSERT_EQ(board.Page(), PageBirthdayEdit);
    EXPECT_EQ(name->text(), "Ben");
    EXPECT_NE(board.Editor().EditedId(), 0);
}

// The editor's fields fit their texts and keep clear of each other, of the divider above
// Back and of Back itself.
TEST(BirthdayPages, TheEditorsFieldsFitAndOverlapNothing) {
    BirthdayBoard board;
    ASSERT_TRUE(board.Started());
    board.GoTo(PageBirthdayEdit);
    const int ids[] = {IDC_NAME, IDC_ENTRY_TEXT, IDC_DAY, IDC_MONTH, IDC_YEAR, IDC_REMINDER_PERIOD};
    const QRect back(138, 306, 249 - 138, 326 - 306);
    const int divider = 300;
    for (int id : ids) {
        const QRect r = board.Control(id)->geometry();
        EXPECT_LT(r.bottom(), divider) << id;
        EXPECT_FALSE(r.intersects(back)) << id;
        for (int other : ids) {
            if (other != id) {
                EXPECT_FALSE(r.intersects(board.Control(other)->geometry())) << id << " " << other;
            }
        }
    }
    // Every item of the lists fits: "31", the longest month, the longest reminder lead.
    for (int id : {IDC_DAY, IDC_MONTH, IDC_REMINDER_PERIOD}) {
        auto* combo = static_cast<QComboBox*>(board.Control(id));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        const QRect text =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), text.width())
                << id << " " << combo->itemText(i).toStdString();
    }
    auto* year = static_cast<QLineEdit*>(board.Control(IDC_YEAR));
    year->setText("1985");
    EXPECT_LE(year->sizeHint().height(), year->height() + 2);
    EXPECT_LE(year->fontMetrics().horizontalAdvance("1985") + 8, year->width());
}
