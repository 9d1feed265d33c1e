#include "organiser/ui/BirthdayManager.h"

#include "app/ErrorReport.h"
#include "app/Translator.h"
#include "organiser/ActionText.h"
#include "organiser/ui/NoteText.h"
#include "organiser/ui/NoteWindows.h"
#include "organiser/ui/NumericEdit.h"
#include "organiser/ui/SortListCtrl.h"
#include "platform/OleDateTime.h"
#include "platform/TextCodec.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>

#include <cstdlib>

namespace organiser {
namespace {

const char* const kNamePlaceholder = "<Name>";

}  // namespace

CBirthdayManager::CBirthdayManager(CActionTimer& store, CNoteWindows& windows, BirthdayControls controls,
                                   ReminderTimer timer)
    : store_(store), windows_(windows), c_(controls), timer_(std::move(timer)) {}

void CBirthdayManager::SetUpList() {
    c_.list->setColumnCount(2);
    c_.list->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Name")});
    c_.list->header()->resizeSection(0, 68);
    c_.list->header()->resizeSection(1, 146);
    c_.list->SetColumnTypes({CSortListCtrl::kDate, CSortListCtrl::kText});
    c_.list->SetSortable(true);
    c_.list->SetHighlightType(CSortListCtrl::kHighlightRow);
}

void CBirthdayManager::FillBirthdayList() {
    c_.list->clear();
    c_.list->ResetSort();
    if (!store_.HasEntries()) return;
    std::string comment, dateText, name;
    while (const XML2_Element* element = store_.NextForList(comment, dateText, name)) {
        const std::string* id = element->getAttribute("_id_");
        if (!id) continue;
        auto* row = new QTreeWidgetItem({platform::ToQString(dateText), ToWidgetText(name)});
        row->setData(0, Qt::UserRole, std::atoi(id->c_str()));
        c_.list->addTopLevelItem(row);
    }
}

void CBirthdayManager::OpenBirthdayEditor(int index) {
    editedId_ = 0;
    CActionEntry entry;
    QTreeWidgetItem* row = index > 0 ? c_.list->topLevelItem(index - 1) : nullptr;
    if (row && store_.FindById(row->data(0, Qt::UserRole).toInt(), entry)) {
        editedId_ = entry.id;
        c_.comment->setPlainText(ToWidgetText(entry.Comment()));
        c_.name->setText(ToWidgetText(entry.Name()));
        c_.day->setCurrentIndex(entry.date.GetDay() - 1);
        c_.month->setCurrentIndex(entry.date.GetMonth() - 1);
        c_.year->setText(QString::number(entry.date.GetYear()));
        const int period = c_.period->findData(entry.notify);
        if (period >= 0) c_.period->setCurrentIndex(period);
        return;
    }
    c_.comment->setPlainText(platform::ToQString(app::Tr("<Comment>")));
    c_.name->setText(QString::fromLatin1(kNamePlaceholder));
    c_.day->setCurrentIndex(0);
    c_.month->setCurrentIndex(0);
    c_.period->setCurrentIndex(0);
    c_.year->clear();
}

void CBirthdayManager::SaveBirthday() {
    std::string comment = FromWidgetText(c_.comment->toPlainText());
    if (comment == app::Tr("<Comment>")) comment.clear();
    comment = FilterText(comment, '\0');
    const std::string name = FromWidgetText(c_.name->text());
    if (name.empty() || name == kNamePlaceholder) {
        if (!comment.empty()) throw CConst::XPT_NO_NAME;
        return;
    }
    c_.comment->clear();
    const int replaced = editedId_;
    if (replaced != 0) store_.DeleteById(replaced);

    CActionEntry entry;
    entry.SetText(comment + "_name_" + name);
    const int year = BirthdayYear(platform::FromQString(c_.year->text()));
    entry.date = RunOnDate(year, c_.month->currentIndex() + 1, c_.day->currentIndex() + 1);
    entry.kind = store_.GetType();
    entry.store = &store_;
    entry.notify = c_.period->currentIndex() >= 0 ? c_.period->currentData().toInt() : 0;
    const platform::COleDateTime now = platform::COleDateTime::GetCurrentTime();
    if (BirthdayIsOver(entry.date, now)) entry.yearC = now.GetYear();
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
    editedId_ = 0;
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
    const int index = c_.list->GetSelectedIndex();
    if (index < 0) return;
    QTreeWidgetItem* row = c_.list->takeTopLevelItem(index);
    const int id = row->data(0, Qt::UserRole).toInt();
    delete row;
    if (store_.DeleteById(id)) store_.Save();  // a deletion must survive a crash too
    CActionEntry gone;
    gone.kind = store_.GetType();
    gone.id = id;
    windows_.Drop(CNoteWindows::EntryKey(gone));

    int nameWidth = kNameWidthAfterDelete;
    const int rows = c_.list->topLevelItemCount();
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
    windows_.OnCommand(CNoteWindows::ID_OPEN_ENTRY_WINDOW, reinterpret_cast<platform::LPARAM>(&copy));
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
        windows_.OnCommand(CNoteWindows::ID_REMINDER_DUE, reinterpret_cast<platform::LPARAM>(&e));
    }
}

}  // namespace organiser
