#pragma once
// The birthday editor page's fields: name, day, month, year and reminder lead. The editor
// makes them on the page, places and styles them, fills them from a stored birthday and
// reads back what the user entered. The comment is the page's text field, which the note
// page shares; the editor uses it, the page owns it.
#include "organiser/ActionEntry.h"

#include <QObject>
#include <string>

class QComboBox;
class QLineEdit;
class QTextEdit;
class QWidget;

namespace organiser {

class CNumericEdit;

// What the user entered, as the fields hold it.
struct BirthdayInput {
    std::string name;     // UTF-8, as typed
    std::string comment;  // display form, filtered; empty for the hint
    int day = 1;
    int month = 1;
    std::string year;  // as typed; empty for none
    int notify = 0;    // reminder lead in minutes
};

class CBirthdayEditor : public QObject {
public:
    // The fields are made hidden on `page`.
    CBirthdayEditor(QWidget* page, QTextEdit* comment);

    // The field with a template id of the board (1017, 1020, 1022, 1023, 1024), or null.
    QWidget* Field(int id) const;
    void ShowFields(bool show);
    // Fills the fields with a stored birthday, or empties them for a new one.
    void Open(const CActionEntry* entry);
    BirthdayInput Read() const;
    // The comment goes once its birthday is stored.
    void ClearComment();
    // The id of the birthday being edited; 0 for a new one.
    int EditedId() const { return editedId_; }
    void SetEditedId(int id) { editedId_ = id; }

    QLineEdit& Name() const { return *name_; }
    QComboBox& Day() const { return *day_; }
    QComboBox& Month() const { return *month_; }
    CNumericEdit& Year() const { return *year_; }
    QComboBox& Period() const { return *period_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* comment_;
    QLineEdit* name_;
    QComboBox* period_;
    QComboBox* day_ = nullptr;
    QComboBox* month_ = nullptr;
    CNumericEdit* year_ = nullptr;
    int editedId_ = 0;
};

}  // namespace organiser
