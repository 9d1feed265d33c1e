#pragma once
// The board's side of the birthdays: the list page, the editor page, deleting, and the
// reminder check that the board runs every minute. The board owns it and forwards to it.
#include "organiser/Action.h"
#include "organiser/Birthday.h"

#include <QRect>
#include <functional>

namespace organiser {

class BirthdayListModel;
class CBirthdayEditor;
class CNoteWindows;
class CSortListCtrl;

// What the board's page controller asks of the birthday pages.
class BirthdayPages {
public:
    virtual ~BirthdayPages() = default;
    virtual void FillBirthdayList() = 0;
    // 1-based row of the list's selection; 0 for none.
    virtual int SelectedBirthdayIndex() const = 0;
    virtual void DeleteSelectedBirthday() = 0;
    // The editor for that row, or for a new birthday with 0.
    virtual void OpenBirthdayEditor(int index) = 0;
    // Leaving the editor: false keeps the page (no name for a comment, or a failure).
    virtual bool SaveFromEditor() = 0;
};

// The board's controls on the birthday pages; null until their pages first show.
struct BirthdayControls {
    CSortListCtrl* list = nullptr;  // 1008
    CBirthdayEditor* editor = nullptr;
};

class CBirthdayManager : public BirthdayPages {
public:
    // Asks the board to run the reminder check after that many milliseconds.
    using ReminderTimer = std::function<void(unsigned ms)>;

    CBirthdayManager(CActionTimer& store, CNoteWindows& windows, BirthdayControls controls, ReminderTimer timer);

    // The fields, for a board that makes them when their page first shows.
    void SetControls(BirthdayControls controls) { c_ = controls; }
    // Columns "Datum" and "Name", sorted as dates and as text, whole rows highlighted.
    void SetUpList();
    // The list's place and looks on its page.
    void LayOut();
    // Where the list lies on its page.
    static constexpr QRect kListArea{184, 154, 226, 118};
    // BirthdayPages; each does nothing while its page's controls are not made.
    void FillBirthdayList() override;
    int SelectedBirthdayIndex() const override;
    void DeleteSelectedBirthday() override;
    void OpenBirthdayEditor(int index) override;
    bool SaveFromEditor() override;
    // The save itself; refuses with CConst::XPT_NO_NAME.
    void SaveBirthday();
    // Every minute: each birthday whose reminder is due alarms its card, once.
    void CheckReminders();

    int EditedId() const;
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
};

}  // namespace organiser
