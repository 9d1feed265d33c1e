#pragma once
// The board's side of the birthdays: the list page, the editor page, deleting, and the
// reminder check that the board runs every minute. The board owns it and forwards to it.
#include "organiser/Action.h"
#include "organiser/Birthday.h"

#include <QRect>
#include <functional>

class QComboBox;
class QLineEdit;
class QTextEdit;

namespace organiser {

class BirthdayListModel;
class CNoteWindows;
class CNumericEdit;
class CSortListCtrl;

// The board's controls on the birthday pages.
struct BirthdayControls {
    CSortListCtrl* list = nullptr;  // 1008
    QTextEdit* comment = nullptr;   // 1009
    QLineEdit* name = nullptr;      // 1020
    QComboBox* day = nullptr;       // 1022
    QComboBox* month = nullptr;     // 1023
    CNumericEdit* year = nullptr;   // 1024
    QComboBox* period = nullptr;    // 1017
};

class CBirthdayManager {
public:
    // Asks the board to run the reminder check after that many milliseconds.
    using ReminderTimer = std::function<void(unsigned ms)>;

    CBirthdayManager(CActionTimer& store, CNoteWindows& windows, BirthdayControls controls, ReminderTimer timer);

    // The fields, for a board that makes them when their page first shows.
    void SetControls(BirthdayControls controls) { c_ = controls; }
    // Columns "Datum" and "Name", sorted as dates and as text, whole rows highlighted.
    void SetUpList();
    // The fields' places and looks on the birthday pages.
    void LayOut();
    // Where the list lies on its page.
    static constexpr QRect kListArea{184, 154, 226, 118};
    void FillBirthdayList();
    // Row index − 1, or a new birthday for 0.
    void OpenBirthdayEditor(int index);
    // Leaving the editor: false keeps the page (no name for a comment, or a failure).
    bool SaveFromEditor();
    // The save itself; refuses with CConst::XPT_NO_NAME.
    void SaveBirthday();
    void DeleteSelectedBirthday();
    // Every minute: each birthday whose reminder is due alarms its card, once.
    void CheckReminders();

    int EditedId() const { return editedId_; }
    // The list's header widths after a deletion.
    static constexpr int kDateWidthAfterDelete = 92;
    static constexpr int kNameWidthAfterDelete = 123;

private:
    // The list's rows, made when first needed.
    BirthdayListModel& Rows();
    void OpenCard(const CActionEntry& entry);

    CActionTimer& store_;
    CNoteWindows& windows_;
    BirthdayControls c_;
    ReminderTimer timer_;
    int editedId_ = 0;
};

}  // namespace organiser
