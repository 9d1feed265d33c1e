#pragma once
// The fields of the Note and birthday pages: the text field the two share, the birthday
// list and the birthday editor. They are made when a page first needs them: the home page,
// which the board starts on, has none of them.
#include <QObject>
#include <functional>
#include <map>

class QWidget;

namespace organiser {
class CBirthdayEditor;
class CBirthdayManager;
class CSortListCtrl;
class NoteComposer;
}  // namespace organiser

namespace board {

class EntryEdit;

class PageFields : public QObject {
public:
    struct Hooks {
        std::function<void()> textChanged;                // the shared text field changed
        std::function<void(bool none)> selectionChanged;  // the birthday list's selection
        std::function<void()> listDoubleClicked;
    };

    // The fields become children of `board`; the birthday pages and the Note page get them
    // once they are made.
    PageFields(QWidget* board, organiser::CBirthdayManager& birthdays, organiser::NoteComposer& note, Hooks hooks);

    // The field with a template id; made on first need. Null for an id of no field.
    QWidget* Field(int id);
    // Shows or hides a field; one never made stays unmade when hidden.
    void Show(int id, bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Make();
    void Place(QWidget* w, int id, int x, int y, int cx, int cy);

    QWidget* board_;
    organiser::CBirthdayManager& birthdays_;
    organiser::NoteComposer& note_;
    Hooks hooks_;
    bool made_ = false;
    EntryEdit* text_ = nullptr;
    organiser::CSortListCtrl* list_ = nullptr;
    organiser::CBirthdayEditor* editor_ = nullptr;
    std::map<int, QWidget*> fields_;
};

}  // namespace board
