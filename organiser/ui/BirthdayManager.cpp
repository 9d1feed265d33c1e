#include "organiser/ui/BirthdayManager.h"

#include "app/ErrorReport.h"
#include "app/Translator.h"
#include "organiser/ActionText.h"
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

const char* const kNamePlaceholder = "<Name>";
static_assert(BirthdayListModel::kSortKeyRole == CSortListCtrl::kSortKeyRole);

}  // namespace

CBirthdayManager::CBirthdayManager(CActionTimer& store, CNoteWindows& windows, BirthdayControls controls,
                                   ReminderTimer timer)
    : store_(store), windows_(windows), c_(controls), timer_(std::move(timer)) {}

namespace {

// The fields of the birthday pages in the skin's colours: light paper, hairline borders,
// the skin's green for headers and selections.
const char* const kFieldStyle =
    "QLineEdit { background: #f4f9f5; color: #1e3a28; border: 1px solid #b6c4ba; border-radius: 3px;"
    " padding: 0px 3px; }"
    "QLineEdit:focus { border-color: #307f48; }";
// Combo boxes keep the style's own arrow; their list drops down under them, ten rows high.
const char* const kComboStyle = "QComboBox { combobox-popup: 0; }";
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
    // Places that follow the page's own labels: nothing overlaps them or the Back button.
    c_.name->setGeometry(300, 167, 120, 21);
    c_.day->setGeometry(153, 234, 41, 21);
    c_.month->setGeometry(197, 234, 51, 21);
    c_.year->setGeometry(250, 234, 42, 21);
    c_.period->setGeometry(153, 275, 138, 20);
    c_.list->setFixedSize(kListArea.size());
    c_.list->move(kListArea.topLeft());
    for (QWidget* field : std::initializer_list<QWidget*>{c_.name, c_.year})
        field->setStyleSheet(QString::fromLatin1(kFieldStyle));
    for (QComboBox* combo : {c_.day, c_.month, c_.period}) {
        QPalette pal = combo->palette();
        pal.setColor(QPalette::Button, QColor(244, 249, 245));
        pal.setColor(QPalette::Base, QColor(250, 250, 250));
        pal.setColor(QPalette::ButtonText, QColor(30, 58, 40));
        pal.setColor(QPalette::Text, QColor(30, 58, 40));
        pal.setColor(QPalette::Highlight, QColor(48, 127, 72));
        pal.setColor(QPalette::HighlightedText, Qt::white);
        combo->setPalette(pal);
        combo->view()->setPalette(pal);
        combo->setStyleSheet(QString::fromLatin1(kComboStyle));
    }
    c_.day->setMaxVisibleItems(10);
    c_.month->setMaxVisibleItems(12);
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
}

void CBirthdayManager::FillBirthdayList() {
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

void CBirthdayManager::OpenBirthdayEditor(int index) {
    editedId_ = 0;
    // Hints shown while a field is empty, never its text: a field that has the focus when
    // the editor opens takes what is typed as it is.
    c_.comment->setPlaceholderText(platform::ToQString(app::Tr("<Comment>")));
    c_.name->setPlaceholderText(QString::fromLatin1(kNamePlaceholder));
    CActionEntry entry;
    const int id = index > 0 ? Rows().IdAt(c_.list->SourceRow(index - 1)) : 0;
    if (id != 0 && store_.FindById(id, entry)) {
        editedId_ = entry.id;
        c_.comment->setPlainText(ToWidgetText(entry.Comment()));
        c_.name->setText(ToWidgetText(entry.Name()));
        c_.name->setCursorPosition(0);  // a name longer than the field shows its beginning
        c_.day->setCurrentIndex(entry.date.GetDay() - 1);
        c_.month->setCurrentIndex(entry.date.GetMonth() - 1);
        if (HasYear(entry.date))
            c_.year->setText(QString::number(entry.date.GetYear()));
        else
            c_.year->clear();
        const int period = c_.period->findData(entry.notify);
        if (period >= 0) c_.period->setCurrentIndex(period);
        return;
    }
    c_.comment->clear();
    c_.name->clear();
    c_.day->setCurrentIndex(0);
    c_.month->setCurrentIndex(0);
    c_.period->setCurrentIndex(0);
    c_.year->clear();
}

void CBirthdayManager::SaveBirthday() {
    std::string comment = FromWidgetText(platform::ExactPlainText(*c_.comment->document()));
    if (comment == app::Tr("<Comment>")) comment.clear();
    comment = FilterText(comment, '\0');
    const std::string name = FromWidgetText(c_.name->text());
    if (name.empty() || name == kNamePlaceholder) {
        if (!comment.empty()) throw CConst::XPT_NO_NAME;
        return;
    }
    c_.comment->clear();
    const int replaced = editedId_;
    CActionEntry before;
    const bool edited = replaced != 0 && store_.FindById(replaced, before);
    if (replaced != 0) store_.DeleteById(replaced);

    CActionEntry entry;
    entry.SetText(comment + "_name_" + name);
    const int year = BirthdayYear(platform::FromQString(c_.year->text()));
    entry.date = RunOnDate(year, c_.month->currentIndex() + 1, c_.day->currentIndex() + 1);
    entry.kind = store_.GetType();
    entry.store = &store_;
    entry.notify = c_.period->currentIndex() >= 0 ? c_.period->currentData().toInt() : 0;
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
