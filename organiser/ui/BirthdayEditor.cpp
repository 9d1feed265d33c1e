#include "organiser/ui/BirthdayEditor.h"

#include "app/LumoDesklyApp.h"
#include "app/Translator.h"
#include "organiser/ActionText.h"
#include "organiser/Birthday.h"
#include "organiser/ui/NoteText.h"
#include "organiser/ui/NumericEdit.h"
#include "platform/TextCodec.h"
#include "platform/ui/PlainText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTextEdit>
#include <utility>

#include <initializer_list>

namespace organiser {
namespace {

const char* const kNamePlaceholder = "<Name>";
// Template ids of the board's fields.
constexpr int kPeriodId = 1017, kNameId = 1020, kDayId = 1022, kMonthId = 1023, kYearId = 1024;

// Reminder leads in minutes; the last one, a month, is thirty days.
struct PeriodItem {
    const char* text;
    int minutes;
};
constexpr PeriodItem kPeriods[] = {{"am selben Tag", 0},       {"1 Tag vorher", 1440},
                                   {"2 Tage vorher", 2880},    {"1 Woche vorher", 10080},
                                   {"2 Wochen vorher", 20160}, {"1 Monat vorher", kLeadMonth}};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The fields in the skin's colours: light paper, hairline borders, the skin's green.
const char* const kFieldStyle =
    "QLineEdit { background: #f4f9f5; color: #1e3a28; border: 1px solid #b6c4ba; border-radius: 3px;"
    " padding: 0px 3px; }"
    "QLineEdit:focus { border-color: #307f48; }";
// Combo boxes keep the style's own arrow; their list drops down under them, ten rows high.
const char* const kComboStyle = "QComboBox { combobox-popup: 0; }";

}  // namespace

CBirthdayEditor::CBirthdayEditor(QWidget* page, QTextEdit* comment)
    : QObject(page), comment_(comment), name_(new QLineEdit(page)), period_(new QComboBox(page)) {
    // Made in the board's order, which is the order the keyboard visits them.
    day_ = new QComboBox(page);
    month_ = new QComboBox(page);
    year_ = new CNumericEdit(page);
    for (int d = 1; d <= 31; ++d) day_->addItem(QString::number(d));
    for (const char* m : kMonths) month_->addItem(platform::ToQString(app::Tr(m)));
    for (const PeriodItem& p : kPeriods) period_->addItem(QString::fromUtf8(p.text), p.minutes);
    year_->SetLimit(4);
    name_->setMaxLength(20);
    name_->installEventFilter(this);
    // Places that follow the page's own labels: nothing overlaps them or the Back button.
    name_->setGeometry(300, 167, 120, 21);
    day_->setGeometry(153, 234, 41, 21);
    month_->setGeometry(197, 234, 51, 21);
    year_->setGeometry(250, 234, 42, 21);
    period_->setGeometry(153, 275, 138, 20);
    for (QWidget* field : std::initializer_list<QWidget*>{name_, day_, month_, year_, period_}) {
        field->setFont(app::ApplicationFont());
        field->hide();
    }
    for (QWidget* field : std::initializer_list<QWidget*>{name_, year_})
        field->setStyleSheet(QString::fromLatin1(kFieldStyle));
    for (QComboBox* combo : {day_, month_, period_}) {
        combo->setCurrentIndex(0);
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
    day_->setMaxVisibleItems(10);
    month_->setMaxVisibleItems(12);
    // The page's labels are painted: the fields carry their names for a screen reader.
    app::AddPairUtf8("Day", "Tag@");
    app::AddPairUtf8("Month", "Monat@");
    app::AddPairUtf8("Year", "Jahr@");
    app::AddPairUtf8("Reminder", "Erinnerung@");
    const std::pair<QWidget*, const char*> names[] = {
        {name_, "Name"}, {day_, "Day"}, {month_, "Month"}, {year_, "Year"}, {period_, "Reminder"}};
    for (const auto& [field, name] : names) {
        field->setAccessibleName(platform::ToQString(app::Tr(name)));
        // A combo box is called by its choice on Linux: what it is for goes with it.
        if (qobject_cast<QComboBox*>(field)) field->setAccessibleDescription(field->accessibleName());
    }
}

QWidget* CBirthdayEditor::Field(int id) const {
    switch (id) {
        case kPeriodId: return period_;
        case kNameId: return name_;
        case kDayId: return day_;
        case kMonthId: return month_;
        case kYearId: return year_;
        default: return nullptr;
    }
}

void CBirthdayEditor::ShowFields(bool show) {
    for (QWidget* field : std::initializer_list<QWidget*>{day_, month_, year_, period_, name_}) field->setVisible(show);
}

void CBirthdayEditor::Open(const CActionEntry* entry) {
    editedId_ = entry ? entry->id : 0;
    // Hints shown while a field is empty, never its text: a field that has the focus when
    // the editor opens takes what is typed as it is.
    comment_->setPlaceholderText(platform::ToQString(app::Tr("<Comment>")));
    name_->setPlaceholderText(QString::fromLatin1(kNamePlaceholder));
    if (entry) {
        comment_->setPlainText(ToWidgetText(entry->Comment()));
        name_->setText(ToWidgetText(entry->Name()));
        name_->setCursorPosition(0);  // a name longer than the field shows its beginning
        day_->setCurrentIndex(entry->date.GetDay() - 1);
        month_->setCurrentIndex(entry->date.GetMonth() - 1);
        if (HasYear(entry->date))
            year_->setText(QString::number(entry->date.GetYear()));
        else
            year_->clear();
        const int period = period_->findData(entry->notify);
        if (period >= 0) period_->setCurrentIndex(period);
        return;
    }
    comment_->clear();
    name_->clear();
    day_->setCurrentIndex(0);
    month_->setCurrentIndex(0);
    period_->setCurrentIndex(0);
    year_->clear();
}

BirthdayInput CBirthdayEditor::Read() const {
    BirthdayInput input;
    std::string comment = FromWidgetText(platform::ExactPlainText(*comment_->document()));
    if (comment == app::Tr("<Comment>")) comment.clear();
    input.comment = FilterText(comment, '\0');
    input.name = FromWidgetText(name_->text());
    if (input.name == kNamePlaceholder) input.name.clear();
    input.day = day_->currentIndex() + 1;
    input.month = month_->currentIndex() + 1;
    input.year = platform::FromQString(year_->text());
    input.notify = period_->currentIndex() >= 0 ? period_->currentData().toInt() : 0;
    return input;
}

void CBirthdayEditor::ClearComment() { comment_->clear(); }

bool CBirthdayEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_ && event->type() == QEvent::FocusIn && name_->text() == QLatin1String(kNamePlaceholder))
        name_->clear();
    return QObject::eventFilter(watched, event);
}

}  // namespace organiser
