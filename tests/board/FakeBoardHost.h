/*
 * One object plays the board host and all three page partners, so Partners() hands out *this three
 * times. Each override either counts or stores what it was asked into a public field, or returns a
 * field the test sets, such as acceptBirthday and selected. Tests read these fields after driving
 * the view.
 */
#pragma once
// A board host that records what the page controller asks of the board and of the
// subsystems behind the pages.
#include "board/BoardHost.h"
#include "board/BoardPage.h"
#include "board/EntryEdit.h"
#include "board/PagePartners.h"

#include <QWidget>
#include <map>
#include <set>
#include <vector>

class FakeBoardHost : public board::BoardHost,
                      public organiser::BirthdayPages,
                      public organiser::NotePage,
                      public board::HoroscopeUpdate {
public:
    FakeBoardHost() {
        for (int id : {board::IDC_BIRTHDAY_LIST, board::IDC_REMINDER_PERIOD, board::IDC_NAME, board::IDC_DAY,
                       board::IDC_MONTH, board::IDC_YEAR}) {
            // The controls are hidden children of window, which deletes them. The entry text is a
            // real EntryEdit so that its length limit can be tested.
            controls[id] = new QWidget(&window);
            controls[id]->hide();
        }
        controls[board::IDC_ENTRY_TEXT] = new board::EntryEdit(&window);
        controls[board::IDC_ENTRY_TEXT]->hide();
    }

    // Unknown ids give nullptr, and ShowControl then does nothing.
    QWidget* Control(int id) override { return controls.count(id) ? controls[id] : nullptr; }
    void ShowControl(int id, bool show) override {
        if (QWidget* w = Control(id)) w->setVisible(show);
    }
    void InvalidateRect(const QRect& r) override { invalidated.push_back(r); }
    void RedrawNow() override { ++redraws; }
    void ReapplyRegion() override { ++regions; }
    void Beep() override { ++beeps; }
    // Setting an id again overwrites its interval and callback, like a restart. Killing erases
    // both, so count() shows whether a timer runs.
    void SetBoardTimer(unsigned id, unsigned ms, platform::MessageTarget::TimerProc proc) override {
        timers[id] = ms;
        procs[id] = std::move(proc);
    }
    void KillBoardTimer(unsigned id) override {
        timers.erase(id);
        procs.erase(id);
    }
    void SendBoardCommand(unsigned id) override { commands.push_back(id); }
    board::PagePartners Partners() { return {*this, *this, *this}; }
    bool SaveFromEditor() override {
        ++birthdaySaves;
        return acceptBirthday;
    }
    void DeleteSelectedBirthday() override { ++deletes; }
    void FillBirthdayList() override { ++fills; }
    void StoreEditedNote() override { ++noteStores; }
    void OpenBirthdayEditor(int index) override { preparedIndex = index; }
    int SelectedBirthdayIndex() const override { return selected; }
    void UpdateHoroscopeNow() override { ++forcedUpdates; }

    bool Visible(int id) { return !Control(id)->isHidden(); }
    std::set<int> VisibleControls() {
        std::set<int> out;
        for (auto& [id, w] : controls)
            if (!w->isHidden()) out.insert(id);
        return out;
    }

    QWidget window;
    std::map<int, QWidget*> controls;
    std::vector<QRect> invalidated;
    std::map<unsigned, unsigned> timers;
    std::map<unsigned, platform::MessageTarget::TimerProc> procs;
    std::vector<unsigned> commands;
    int redraws = 0, regions = 0, beeps = 0, birthdaySaves = 0, deletes = 0, fills = 0, noteStores = 0;
    // preparedIndex stays -1 until the editor is opened. selected is what SelectedBirthdayIndex
    // returns.
    int forcedUpdates = 0, preparedIndex = -1, selected = 0;
    bool acceptBirthday = true;
};
