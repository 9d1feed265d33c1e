/*
 * Builds the Note and birthday pages' fields (the shared text field, the birthday list and the
 * birthday editor's fields) the first time any of them is asked for, then answers every later call
 * from the id map. Make places each field, wires its changes to the caller's hooks, and hands the
 * fields to the birthday manager and the note composer. Field and Show both go through Make, so
 * the first call of either builds everything.
 */
#include "board/PageFields.h"

#include "app/LumoDesklyApp.h"
#include "app/Translator.h"
#include "board/BoardPage.h"
#include "board/EntryEdit.h"
#include "organiser/ui/BirthdayEditor.h"
#include "organiser/ui/BirthdayManager.h"
#include "organiser/ui/NoteComposer.h"
#include "organiser/ui/SortListCtrl.h"
#include "platform/TextCodec.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"

#include <QEvent>

#include <algorithm>

namespace board {

PageFields::PageFields(QWidget* board, organiser::CBirthdayManager& birthdays, organiser::NoteComposer& note,
                       Hooks hooks)
    : QObject(board), board_(board), birthdays_(birthdays), note_(note), hooks_(std::move(hooks)) {}

// The template's dialog units become pixels here, and the widget is then filed under its template
// id so that Field and Show can find it.
void PageFields::Place(QWidget* w, int id, int x, int y, int cx, int cy) {
    // The skin's calm fields follow the template's own font metrics.
    w->setGeometry(platform::MapDialogRect(QRect(x, y, cx, cy), platform::kTemplateBaseUnits));
    fields_[id] = w;
}

void PageFields::Make() {
    // Every field is built only once: the second and later calls of Make, through Field or Show,
    // leave everything as it is.
    if (made_) return;
    made_ = true;
    text_ = new EntryEdit(board_);
    Place(text_, IDC_ENTRY_TEXT, 205, 119, 83, 58);
    text_->hide();
    text_->installEventFilter(this);
    connect(text_, &QTextEdit::textChanged, this, [this] {
        if (hooks_.textChanged) hooks_.textChanged();
    });

    list_ = new organiser::CSortListCtrl(board_);
    Place(list_, IDC_BIRTHDAY_LIST, 123, 101, 146, 79);
    // The list ends above the delete and edit buttons of its page.
    list_->setFixedHeight(std::min(list_->height(), 296 - list_->y()));
    list_->hide();
    list_->SetSelectionHandler([this] {
        // A negative selected index means no row is selected, so the hook gets true exactly when
        // the selection is empty.
        if (hooks_.selectionChanged) hooks_.selectionChanged(list_->GetSelectedIndex() < 0);
    });
    // On a row: that birthday; on the empty space (the press took the selection): a new one.
    list_->SetDoubleClickHandler([this] {
        if (hooks_.listDoubleClicked) hooks_.listDoubleClicked();
    });

    editor_ = new organiser::CBirthdayEditor(board_, text_);
    // The editor's own fields are filed under their template ids, so Field and Show reach them as
    // they reach the text field and the list.
    for (int id : {IDC_NAME, IDC_REMINDER_PERIOD, IDC_DAY, IDC_MONTH, IDC_YEAR}) fields_[id] = editor_->Field(id);
    // The manager gets its controls before SetUpList and LayOut, both of which come after this
    // call.
    birthdays_.SetControls({list_, editor_});
    note_.SetField(text_);

    birthdays_.SetUpList();
    for (auto& [id, w] : fields_) w->setFont(app::ApplicationFont());
    birthdays_.LayOut();
}

QWidget* PageFields::Field(int id) {
    Make();
    auto it = fields_.find(id);
    return it == fields_.end() ? nullptr : it->second;
}

void PageFields::Show(int id, bool show) {
    if (!show && !made_) return;  // never made, so never shown
    if (QWidget* w = Field(id)) w->setVisible(show);
}

bool PageFields::eventFilter(QObject* watched, QEvent* event) {
    // Only the exact translated placeholder is cleared on focus; any other text, including typed
    // text, stays.
    if (event->type() == QEvent::FocusIn && watched == text_ &&
        platform::FromQString(platform::ExactPlainText(*text_->document())) == app::Tr("<Comment>"))
        text_->clear();
    return QObject::eventFilter(watched, event);
}

}  // namespace board
