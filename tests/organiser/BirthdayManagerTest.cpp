// The board's birthday pages and reminders on real widgets: the editor, the list, deleting
// and the check that makes cards alarm.
#include "organiser/Action.h"
#include "organiser/ui/BirthdayEditor.h"
#include "organiser/ui/BirthdayListModel.h"
#include "organiser/ui/BirthdayManager.h"
#include "organiser/ui/NoteEdit.h"
#include "organiser/ui/NoteWindows.h"
#include "organiser/ui/NumericEdit.h"
#include "organiser/ui/SortListCtrl.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <ctime>
#include <filesystem>

using namespace organiser;

namespace {

using testenv::SetLocalNow;

class BirthdayManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& e : std::filesystem::directory_iterator(testenv::ProgramFolder()))
            std::filesystem::remove_all(e.path());
        SetLocalNow(2026, 5, 10);
        store_.LoadOrStartEmpty();
        list_.resize(220, 120);
        CNoteWindows::Hooks hooks;
        hooks.sendCommand = [this](platform::TypedCommand<std::string> command, const std::string& key) {
            boardCommands_.Run(command.id, platform::CommandPayload(command, key));
        };
        windows_ = std::make_unique<CNoteWindows>(std::move(hooks));
        windows_->RegisterCommands(boardCommands_);
        manager_ = std::make_unique<CBirthdayManager>(store_, *windows_, BirthdayControls{&list_, &editor_},
                                                      [this](unsigned ms) { timers_.push_back(ms); });
        manager_->SetUpList();
        previousBox_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes_.push_back(r.text);
            return platform::IDOK;
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previousBox_);
        manager_.reset();
        windows_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Clock::Reset();
    }

    // Fills the editor as a user would and saves; false when the page stays.
    bool Enter(const QString& name, const QString& comment, int day, int month, const QString& year, int period = 0,
               int index = 0) {
        manager_->OpenBirthdayEditor(index);
        if (!name.isNull()) name_.setText(name);
        if (!comment.isNull()) comment_.setPlainText(comment);
        day_.setCurrentIndex(day - 1);
        month_.setCurrentIndex(month - 1);
        year_.setText(year);
        period_.setCurrentIndex(period);
        return manager_->SaveFromEditor();
    }
    // The list as it shows: rows in the order on screen.
    int RowCount() const { return list_.model()->rowCount(); }
    QString Cell(int row, int column) const { return list_.model()->index(row, column).data().toString(); }
    CActionEntry Stored(int row) {
        CActionEntry e;
        store_.FindById(list_.model()->index(row, 0).data(BirthdayListModel::kIdRole).toInt(), e);
        e.kind = 1;
        e.store = &store_;
        return e;
    }
    CNoteDlg* Card(const CActionEntry& e) { return windows_->Find(CNoteWindows::EntryKey(e)); }
    CActionTimer store_;
    CSortListCtrl list_;
    QWidget page_;
    NoteEdit comment_;
    CBirthdayEditor editor_{&page_, &comment_};
    QLineEdit& name_ = editor_.Name();
    QComboBox& day_ = editor_.Day();
    QComboBox& month_ = editor_.Month();
    QComboBox& period_ = editor_.Period();
    CNumericEdit& year_ = editor_.Year();
    platform::CommandTable boardCommands_;
    std::unique_ptr<CNoteWindows> windows_;
    std::unique_ptr<CBirthdayManager> manager_;
    std::vector<unsigned> timers_;
    std::vector<std::string> boxes_;
    platform::MessageBoxHandler previousBox_;
};

}  // namespace

TEST_F(BirthdayManagerTest, TheNameRules) {
    // The placeholders alone: nothing stored, the page may be left.
    EXPECT_TRUE(Enter(QString(), QString(), 1, 1, ""));
    EXPECT_EQ(store_.EntryCount(), 0);
    EXPECT_TRUE(boxes_.empty());
    // A comment without a name: string 102, the page stays.
    EXPECT_FALSE(Enter("<Name>", "likes jazz", 1, 1, ""));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "You did not specify a name. Specify a name or delete text in textbox to proceed.");
    EXPECT_EQ(store_.EntryCount(), 0);
    EXPECT_EQ(comment_.toPlainText(), "likes jazz");  // nothing the user typed is lost
}

TEST_F(BirthdayManagerTest, YearsAndDaysAsTheEditorStoresThem) {
    struct Case {
        int day, month;
        QString year;
        const char* date;
        const char* shown;
    } cases[] = {{15, 3, "85", "03/15/1985", "15.03.1985"},
                 {15, 3, "", "03/15/1900", "15.03."},
                 {31, 4, "1985", "05/01/1985", "01.05.1985"},
                 {29, 2, "1981", "03/01/1981", "01.03.1981"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Enter("Anna", "", c.day, c.month, c.year));
        manager_->FillBirthdayList();
        const int last = RowCount() - 1;
        EXPECT_EQ(Stored(last).DateText(), c.date);
        EXPECT_EQ(Cell(last, 0).toStdString(), c.shown);
        EXPECT_EQ(Cell(last, 1), "Anna");
    }
}

TEST_F(BirthdayManagerTest, NamesAndCommentsInAnyLanguageComeBackFromTheFile) {
    const struct {
        const char* name;
        const char* comment;
    } cases[] = {
        {"Jörg Łukasz 李", "Grüße, Ελένη & <3"},
        // Latin-1 letters right before Windows-1252 punctuation, and text that looks like
        // UTF-8 read as Windows-1252: each must come back as typed.
        {"„Gruß“ Ã¤", "Spaß… Maß² ß“ 中文 😀 a\u00A0b\u2028c\u00C2\u0085"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(CActionDocument::DataFilePath("Timer"));
        store_.Load();
        const QString name = QString::fromUtf8(c.name);
        const QString comment = QString::fromUtf8(c.comment);
        ASSERT_TRUE(Enter(name, comment, 1, 6, "1990"));
        CActionTimer reread;
        ASSERT_TRUE(reread.Load());
        CBirthdayManager other(reread, *windows_, BirthdayControls{&list_, &editor_}, nullptr);
        other.FillBirthdayList();
        ASSERT_EQ(RowCount(), 1);
        EXPECT_EQ(Cell(0, 1), name);
        other.OpenBirthdayEditor(1);
        EXPECT_EQ(name_.text(), name);
        EXPECT_EQ(comment_.document()->toRawText(), comment);
    }
}

TEST_F(BirthdayManagerTest, TodayWithTheSameDayLeadAlarmsRightAfterSaving) {
    ASSERT_TRUE(Enter("Anna", "likes jazz", 10, 5, "1980"));
    EXPECT_EQ(timers_, std::vector<unsigned>{10});  // the check runs at once
    manager_->FillBirthdayList();
    CActionEntry anna = Stored(0);
    EXPECT_EQ(anna.yearC, 0);
    ASSERT_NE(Card(anna), nullptr);
    EXPECT_FALSE(Card(anna)->isVisible());
    manager_->CheckReminders();
    EXPECT_TRUE(Card(anna)->AlarmStarted());
    EXPECT_TRUE(Card(anna)->isVisible());
}

TEST_F(BirthdayManagerTest, ABirthdaySavedAfterItsDayWaitsForNextYearEvenIfTheProgramKeepsRunning) {
    ASSERT_TRUE(Enter("Ben", "", 9, 5, "1990"));
    manager_->FillBirthdayList();
    CActionEntry ben = Stored(0);
    EXPECT_EQ(ben.yearC, 2026);
    manager_->CheckReminders();
    EXPECT_FALSE(Card(ben)->AlarmStarted());
    // Closing it would make it go; a running program still reminds next year.
    Card(ben)->CloseEntry();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Card(ben), nullptr);
    SetLocalNow(2027, 5, 9, 0, 0);
    manager_->CheckReminders();
    ASSERT_NE(Card(ben), nullptr);
    EXPECT_TRUE(Card(ben)->AlarmStarted());
}

TEST_F(BirthdayManagerTest, TheDateHeaderSortsAscendingThenDescending) {
    ASSERT_TRUE(Enter("B", "", 1, 6, "1990"));
    ASSERT_TRUE(Enter("A", "", 2, 1, "2001"));
    ASSERT_TRUE(Enter("C", "", 3, 3, "1975"));
    manager_->FillBirthdayList();
    auto names = [&] {
        QString s;
        for (int i = 0; i < RowCount(); ++i) s += Cell(i, 1);
        return s;
    };
    EXPECT_EQ(names(), "BAC");  // file order
    list_.header()->sectionClicked(0);
    EXPECT_EQ(names(), "CBA");
    list_.header()->sectionClicked(0);
    EXPECT_EQ(names(), "ABC");
    list_.header()->sectionClicked(1);
    EXPECT_EQ(names(), "ABC");
    EXPECT_TRUE(list_.Ascending());
}

TEST_F(BirthdayManagerTest, DeletingDropsRowEntryAndCardAndSetsTheHeaderWidths) {
    ASSERT_TRUE(Enter("Anna", "", 1, 6, "1990"));
    ASSERT_TRUE(Enter("Ben", "", 2, 6, "1990"));
    manager_->FillBirthdayList();
    CActionEntry anna = Stored(0);
    ASSERT_NE(Card(anna), nullptr);
    list_.header()->resizeSection(0, 40);
    manager_->DeleteSelectedBirthday();  // nothing selected: nothing happens
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(list_.header()->sectionSize(0), 40);
    list_.selectionModel()->select(list_.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    manager_->DeleteSelectedBirthday();
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(list_.header()->sectionSize(0), 92);
    EXPECT_EQ(list_.header()->sectionSize(1), 123);
    EXPECT_EQ(Card(anna), nullptr);
    CActionTimer reread;
    ASSERT_TRUE(reread.Load());  // written at once
    EXPECT_EQ(reread.EntryCount(), 1);
}

TEST_F(BirthdayManagerTest, AnEditedBirthdayShowsItsNewDataAndHasExactlyOneCard) {
    ASSERT_TRUE(Enter("Anna", "jazz", 1, 6, "1990", 1));
    manager_->FillBirthdayList();
    manager_->OpenBirthdayEditor(1);
    EXPECT_EQ(name_.text(), "Anna");
    EXPECT_EQ(comment_.toPlainText(), "jazz");
    EXPECT_EQ(day_.currentIndex(), 0);
    EXPECT_EQ(month_.currentIndex(), 5);
    EXPECT_EQ(year_.text(), "1990");
    EXPECT_EQ(period_.currentIndex(), 1);
    name_.setText("Anna Maria");
    day_.setCurrentIndex(6);
    ASSERT_TRUE(manager_->SaveFromEditor());
    manager_->FillBirthdayList();
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(Cell(0, 0), "07.06.1990");
    EXPECT_EQ(Cell(0, 1), "Anna Maria");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(windows_->Windows().size(), 1u);
    CNoteDlg* card = Card(Stored(0));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->TitleText(), "Anna Maria (36)");
}

// A birthday whose card was closed this year stays quiet when it is edited: only a new day
// or month brings the reminder back, as the rule for a new birthday has it.
TEST_F(BirthdayManagerTest, EditingADismissedBirthdayDoesNotAlarmAgain) {
    ASSERT_TRUE(Enter("Anna", "jazz", 10, 5, "1980"));
    manager_->FillBirthdayList();
    manager_->CheckReminders();
    ASSERT_TRUE(Card(Stored(0))->AlarmStarted());
    Card(Stored(0))->CloseEntry();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager_->FillBirthdayList();
    ASSERT_EQ(Stored(0).yearC, 2026);

    for (const QString& comment : {QString("jazz and swing"), QString("swing")}) {
        manager_->FillBirthdayList();
        manager_->OpenBirthdayEditor(1);
        comment_.setPlainText(comment);
        ASSERT_TRUE(manager_->SaveFromEditor());
        manager_->FillBirthdayList();
        EXPECT_EQ(Stored(0).yearC, 2026);
        manager_->CheckReminders();
        EXPECT_FALSE(Card(Stored(0))->AlarmStarted());
        EXPECT_NE(testenv::ReadFile(CActionDocument::DataFilePath("Timer")).find("yearC=\"2026\""), std::string::npos);
    }
    // Moved to a day still ahead this year: waiting again, and it alarms when that day comes.
    manager_->OpenBirthdayEditor(1);
    day_.setCurrentIndex(19);
    ASSERT_TRUE(manager_->SaveFromEditor());
    manager_->FillBirthdayList();
    EXPECT_EQ(Stored(0).yearC, 0);
    SetLocalNow(2026, 5, 20, 0, 0);
    manager_->CheckReminders();
    EXPECT_TRUE(Card(Stored(0))->AlarmStarted());
}

// The editor makes its own fields, hidden, with their items and limits; the board finds them
// by its template ids.
TEST_F(BirthdayManagerTest, TheEditorMakesItsOwnFields) {
    const struct {
        int id;
        QWidget* field;
    } fields[] = {{1017, &period_}, {1020, &name_}, {1022, &day_}, {1023, &month_}, {1024, &year_}};
    for (const auto& f : fields) {
        EXPECT_EQ(editor_.Field(f.id), f.field) << f.id;
        EXPECT_EQ(f.field->parentWidget(), &page_) << f.id;
        EXPECT_TRUE(f.field->isHidden()) << f.id;
    }
    EXPECT_EQ(editor_.Field(1009), nullptr);  // the comment is the page's
    EXPECT_EQ(editor_.Field(1008), nullptr);
    editor_.ShowFields(true);
    for (const auto& f : fields) EXPECT_FALSE(f.field->isHidden()) << f.id;
    editor_.ShowFields(false);
    for (const auto& f : fields) EXPECT_TRUE(f.field->isHidden()) << f.id;

    ASSERT_EQ(day_.count(), 31);
    EXPECT_EQ(day_.itemText(30), "31");
    ASSERT_EQ(month_.count(), 12);
    EXPECT_EQ(month_.itemText(4), "May");
    const int leads[] = {0, 1440, 2880, 10080, 20160, kLeadMonth};
    ASSERT_EQ(period_.count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(period_.itemData(i).toInt(), leads[i]) << i;
    EXPECT_EQ(period_.itemText(0), "am selben Tag");
    EXPECT_EQ(name_.maxLength(), 20);
    QTest::keyClicks(&year_, "198567");
    EXPECT_EQ(year_.text(), "1985");
}

// A focused name field that shows the old "<Name>" text is emptied, as the board's always was.
TEST_F(BirthdayManagerTest, TheNameFieldDropsTheOldHintTextWhenFocused) {
    page_.show();
    page_.activateWindow();
    editor_.ShowFields(true);
    for (const QString& before : {QStringLiteral("<Name>"), QStringLiteral("Anna")}) {
        name_.setText(before);
        comment_.setFocus();
        name_.setFocus();
        QApplication::processEvents();
        EXPECT_EQ(name_.text(), before == "<Name>" ? QString() : before);
    }
}

// The placeholders are hints: a field that has the focus when the editor opens takes what
// is typed exactly, and nothing of the hint is stored.
TEST_F(BirthdayManagerTest, ThePlaceholdersAreHintsAndNeverStored) {
    comment_.setParent(&page_);
    page_.show();
    page_.activateWindow();
    manager_->OpenBirthdayEditor(0);
    EXPECT_TRUE(comment_.toPlainText().isEmpty());
    EXPECT_TRUE(name_.text().isEmpty());
    EXPECT_EQ(comment_.placeholderText(), "<Comment>");
    EXPECT_EQ(name_.placeholderText(), "<Name>");
    for (QWidget* focused : {static_cast<QWidget*>(&comment_), static_cast<QWidget*>(&name_)}) {
        focused->setFocus();
        manager_->OpenBirthdayEditor(0);  // opened again while the field keeps the focus
        QTest::keyClicks(&comment_, "Z");
        QTest::keyClicks(&name_, "Anna");
        ASSERT_TRUE(manager_->SaveFromEditor());
    }
    manager_->FillBirthdayList();
    ASSERT_EQ(RowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Stored(row).Comment(), "Z");
        EXPECT_EQ(Stored(row).Name(), "Anna");
    }
    EXPECT_EQ(testenv::ReadFile(CActionDocument::DataFilePath("Timer")).find("*lt;"), std::string::npos);
    comment_.setParent(nullptr);
}

// Names sort as people of the user's language read them, whatever their case and accents.
TEST_F(BirthdayManagerTest, NamesSortAsPeopleReadThem) {
    for (const char* name : {"Zoe", "anna", "Ärger", "Bernd", "Öztürk", "Anton", "oskar"})
        ASSERT_TRUE(Enter(QString::fromUtf8(name), "", 1, 6, "1990"));
    const auto names = [&] {
        std::vector<std::string> s;
        for (int i = 0; i < RowCount(); ++i) s.push_back(Cell(i, 1).toStdString());
        return s;
    };
    const std::vector<std::string> ascending{"anna", "Anton", "Ärger", "Bernd", "oskar", "Öztürk", "Zoe"};
    for (const QLocale& language : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English)}) {
        SCOPED_TRACE(language.name().toStdString());
        list_.SetCollationLocale(language);
        manager_->FillBirthdayList();
        list_.header()->sectionClicked(1);
        EXPECT_EQ(names(), ascending);
        list_.header()->sectionClicked(1);
        EXPECT_EQ(names(), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    }
    // The user's own language is the one a new list starts with; the C locale sorts as English.
    QStandardItemModel rows;
    for (const std::string& name : std::vector<std::string>{"Zoe", "Ärger", "anna"})
        rows.appendRow(new QStandardItem(QString::fromStdString(name)));
    CSortListCtrl fresh;
    fresh.SetSourceModel(&rows);
    fresh.SetColumnTypes({CSortListCtrl::kTextCollated});
    fresh.SortOnColumn(0);
    EXPECT_EQ(fresh.model()->index(0, 0).data().toString(), "anna");
    EXPECT_EQ(fresh.model()->index(2, 0).data().toString(), "Zoe");
}

// The year field left empty stores 1900, the file's way of saying "no year": the list, the
// editor and the card show no year and no age, and the date column still sorts by date.
TEST_F(BirthdayManagerTest, ABirthdayWithoutAYearShowsNone) {
    SetLocalNow(2026, 3, 2);
    ASSERT_TRUE(Enter("Opa Karl", "", 2, 3, ""));
    ASSERT_TRUE(Enter("Anna", "", 1, 3, "1980"));
    ASSERT_TRUE(Enter("Uroma", "", 28, 2, "00"));
    EXPECT_NE(testenv::ReadFile(CActionDocument::DataFilePath("Timer")).find("date=\"03/02/1900\""), std::string::npos);
    manager_->FillBirthdayList();
    EXPECT_EQ(Cell(0, 0), "02.03.");
    EXPECT_EQ(Cell(1, 0), "01.03.1980");
    EXPECT_EQ(Cell(2, 0), "28.02.");
    list_.header()->sectionClicked(0);
    EXPECT_EQ(Cell(0, 1), "Uroma");
    EXPECT_EQ(Cell(1, 1), "Opa Karl");
    EXPECT_EQ(Cell(2, 1), "Anna");

    manager_->OpenBirthdayEditor(2);
    EXPECT_EQ(name_.text(), "Opa Karl");
    EXPECT_TRUE(year_.text().isEmpty());
    ASSERT_TRUE(manager_->SaveFromEditor());  // saved again unchanged: still without a year
    EXPECT_NE(testenv::ReadFile(CActionDocument::DataFilePath("Timer")).find("date=\"03/02/1900\""), std::string::npos);
    manager_->FillBirthdayList();
    for (int row = 0; row < RowCount(); ++row) {
        const CActionEntry e = Stored(row);
        ASSERT_NE(Card(e), nullptr);
        const std::string expected = e.Name() == "Anna" ? "Anna (46)" : e.Name();
        EXPECT_EQ(Card(e)->TitleText(), expected);
    }
    manager_->CheckReminders();
    for (int row = 0; row < RowCount(); ++row) {
        const CActionEntry e = Stored(row);
        EXPECT_EQ(Card(e)->AlarmStarted(), e.Name() == "Opa Karl") << e.Name();  // the others' days are over
    }
}

// A name longer than its field opens showing its beginning, not its end.
TEST_F(BirthdayManagerTest, ALongNameOpensAtItsBeginning) {
    name_.resize(60, 21);
    // As long as the field takes (20 characters), far wider than the field.
    const QString name = QString::fromUtf8("Maximiliane Lüdensch");
    ASSERT_EQ(name.size(), name_.maxLength());
    ASSERT_TRUE(Enter(name, "", 13, 12, "1985"));
    manager_->FillBirthdayList();
    manager_->OpenBirthdayEditor(1);
    EXPECT_EQ(name_.text(), name);
    EXPECT_EQ(name_.cursorPosition(), 0);
    EXPECT_EQ(day_.currentText(), "13");
}

// The list shows its rows through a sort proxy: the editor and the bin act on the birthday
// shown in a row, whatever the order, and the views only ever see a whole, consistent list
// through refills, sorts and deletions.
TEST_F(BirthdayManagerTest, EditAndDeleteActOnTheRowShownWhateverTheOrder) {
    QAbstractItemModelTester shown(list_.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester rows(list_.SourceModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const char* name : {"Cleo", "Anna", "Ben", "Dora"}) ASSERT_TRUE(Enter(name, "", 1, 6, "1990"));
    manager_->FillBirthdayList();
    const auto names = [&] {
        QString s;
        for (int i = 0; i < RowCount(); ++i) s += Cell(i, 1).front();
        return s.toStdString();
    };
    ASSERT_EQ(names(), "CABD");
    list_.header()->sectionClicked(1);
    list_.header()->sectionClicked(1);
    ASSERT_EQ(names(), "DCBA");
    manager_->OpenBirthdayEditor(2);
    EXPECT_EQ(name_.text(), "Cleo");

    const auto select = [&](int row) {
        list_.selectionModel()->select(list_.model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select(1);
    manager_->DeleteSelectedBirthday();
    EXPECT_EQ(names(), "DBA");
    EXPECT_EQ(list_.GetSelectedIndex(), -1);
    manager_->DeleteSelectedBirthday();  // a quick second click on the bin
    EXPECT_EQ(names(), "DBA");
    select(2);
    manager_->DeleteSelectedBirthday();
    EXPECT_EQ(names(), "DB");
    manager_->FillBirthdayList();
    EXPECT_EQ(names(), "BD");  // the store's order again
    CActionTimer reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.EntryCount(), 2);
}
