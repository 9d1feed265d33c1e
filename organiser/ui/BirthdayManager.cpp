#include "organiser/ui/BirthdayManager.h"

#include "app/ErrorReport.h"
#include "app/Translator.h"
#include "organiser/ActionText.h"
#include "organiser/ui/BirthdayEditor.h"
#include "organiser/ui/BirthdayListModel.h"
#include "organiser/ui/NoteText.h"
#include "organiser/ui/NoteWindows.h"
#include "organiser/ui/NumericEdit.h"
#include "organiser/ui/SortListCtrl.h"
#include "platform/OleDateTime.h"
#include "platform/TextCodec.h"
#include "platform/ui/PlainText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace organiser {
namespace {

static_assert(BirthdayListModel::kSortKeyRole == CSortListCtrl::kSortKeyRole);

}  // namespace

CBirthdayManager::CBirthdayManager(CActionTimer& store, CNoteWindows& windows, BirthdayControls controls,
                                   ReminderTimer timer)
    : store_(store), windows_(windows), c_(controls), timer_(std::move(timer)) {}

namespace {

// The list in the skin's colours: the skin's green for headers and selections.
const char* const kListStyle =
    "QTreeView { background: white; color: #1e3a28; border: none; outline: 0;"
    " selection-background-color: #307f48; selection-color: white; }"
    "QHeaderView::section { background: #307f48; color: white; border: none;"
    " border-right: 1px solid #5a9c6c; padding: 1px 3px; font-weight: bold; }"
    "QScrollBar:vertical { background: #f4f9f5; width: 8px; margin: 0; }"
    "QScrollBar::handle:vertical { background: #b6c4ba; border-radius: 4px; min-height: 16px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }";

}  // namespace

void CBirthdayManager::LayOut() {
    c_.list->setFixedSize(kListArea.size());
    c_.list->move(kListArea.topLeft());
    c_.list->setStyleSheet(QString::fromLatin1(kListStyle));
    c_.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

BirthdayListModel& CBirthdayManager::Rows() {
    // The rows live with the list they are shown in.
    auto* rows = dynamic_cast<BirthdayListModel*>(c_.list->SourceModel());
    if (!rows) {
        rows = new BirthdayListModel(c_.list);
        c_.list->SetSourceModel(rows);
    }
    return *rows;
}

void CBirthdayManager::SetUpList() {
    Rows();
    // The date column is as wide as a date needs, however wide the font draws it.
    const int dateWidth = c_.list->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 10;
    c_.list->header()->resizeSection(0, std::max(68, dateWidth));
    c_.list->header()->resizeSection(1, 146);
    c_.list->SetColumnTypes({CSortListCtrl::kDate, CSortListCtrl::kTextCollated});
    c_.list->SetSortable(true);
    c_.list->SetHighlightType(CSortListCtrl::kHighlightRow);
    app::AddPairUtf8("Birthdays", "Geburtstage@");
    c_.list->setAccessibleName(platform::ToQString(app::Tr("Birthdays")));
}

void CBirthdayManager::FillBirthdayList() {
    if (!c_.list) return;  // filled when its page first shows
    // Read first, then shown in one step: the list never shows half a refill.
    std::vector<BirthdayListModel::Row> rows;
    if (store_.HasEntries()) {
        CActionEntry entry;
        while (store_.Next(entry))
            rows.push_back({entry.id, QDate(entry.date.GetYear(), entry.date.GetMonth(), entry.date.GetDay()),
                            ToWidgetText(entry.Name())});
    }
    c_.list->ResetSort();
    Rows().Reset(std::move(rows));
}

int CBirthdayManager::SelectedBirthdayIndex() const { return c_.list ? c_.list->GetSelectedIndex() + 1 : 0; }

int CBirthdayManager::EditedId() const { return c_.editor ? c_.editor->EditedId() : 0; }

void CBirthdayManager::OpenBirthdayEditor(int index) {
    if (!c_.editor) return;
    CActionEntry entry;
    const int id = index > 0 && c_.list ? Rows().IdAt(c_.list->SourceRow(index - 1)) : 0;
    c_.editor->Open(id != 0 && store_.FindById(id, entry) ? &entry : nullptr);
}

void CBirthdayManager::SaveBirthday() {
    if (!c_.editor) return;
    const BirthdayInput input = c_.editor->Read();
    if (input.name.empty()) {
        if (!input.comment.empty()) throw CConst::XPT_NO_NAME;
        return;
    }
    c_.editor->ClearComment();
    const int replaced = c_.editor->EditedId();
    CActionEntry before;
    const bool edited = replaced != 0 && store_.FindById(replaced, before);
    if (replaced != 0) store_.DeleteById(replaced);

    CActionEntry entry;
    entry.SetText(input.comment + "_name_" + input.name);
    entry.date = RunOnDate(BirthdayYear(input.year), input.month, input.day);
    entry.kind = store_.GetType();
    entry.store = &store_;
    entry.notify = input.notify;
    const platform::COleDateTime now = platform::COleDateTime::GetCurrentTime();
    entry.yearC = YearCOnSave(entry.date, edited ? &before : nullptr, now);
    store_.Add(entry);
    store_.Save();

    // One hidden card per stored birthday, holding its current data: an edited birthday's
    // old card goes and a card is made for its new id.
    if (replaced != 0) {
        CActionEntry old;
        old.kind = entry.kind;
        old.id = replaced;
        windows_.Drop(CNoteWindows::EntryKey(old));
    }
    OpenCard(entry);
    if (timer_) timer_(10);
    c_.editor->SetEditedId(0);
}

bool CBirthdayManager::SaveFromEditor() {
    try {
        SaveBirthday();
        return true;
    } catch (CConst::XPT_ID) {
        app::ShowStringMessage(app::IDS_NO_NAME, platform::MB_ICONINFORMATION | platform::MB_OK);
    } catch (...) {
        app::ReportUnknownError(__FILE__, __LINE__);
    }
    return false;
}

void CBirthdayManager::DeleteSelectedBirthday() {
    if (!c_.list) return;
    const int index = c_.list->GetSelectedIndex();
    if (index < 0) return;
    const int sourceRow = c_.list->SourceRow(index);
    const int id = Rows().IdAt(sourceRow);
    Rows().Remove(sourceRow);
    // The view moves its current row on to the next birthday: nothing stays selected, so a
    // second click on the bin deletes nothing.
    c_.list->clearSelection();
    c_.list->setCurrentIndex(QModelIndex());
    if (store_.DeleteById(id)) store_.Save();  // a deletion must survive a crash too
    CActionEntry gone;
    gone.kind = store_.GetType();
    gone.id = id;
    windows_.Drop(CNoteWindows::EntryKey(gone));

    int nameWidth = kNameWidthAfterDelete;
    const int rows = Rows().rowCount();
    const int rowHeight = rows > 0 ? c_.list->sizeHintForRow(0) : 0;
    if (rowHeight > 0 && rows * rowHeight > c_.list->viewport()->height())
        nameWidth -= c_.list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, c_.list);
    c_.list->header()->resizeSection(0, kDateWidthAfterDelete);
    c_.list->header()->resizeSection(1, nameWidth);
}

void CBirthdayManager::OpenCard(const CActionEntry& entry) {
    CActionEntry copy = entry;
    copy.kind = store_.GetType();
    copy.store = &store_;
    windows_.Open(copy);
}

void CBirthdayManager::CheckReminders() {
    const platform::COleDateTime now = platform::COleDateTime::GetCurrentTime();
    if (!store_.HasEntries()) return;
    CActionEntry entry;
    std::vector<CActionEntry> due;
    while (store_.Next(entry)) {
        if (!ReminderIsDue(entry, now)) continue;
        entry.kind = store_.GetType();
        entry.store = &store_;
        due.push_back(entry);
    }
    for (CActionEntry& e : due) {
        // A birthday without a card (closed last year, or the program ran across New Year)
        // gets one now, so that no reminder is missed.
        if (!windows_.Find(CNoteWindows::EntryKey(e))) OpenCard(e);
        windows_.Alarm(e);
    }
}

}  // namespace organiser
