/*
 * Shows the high scores of one playing mode. The score file is read when the dialog is built and
 * written back in the destructor, unless it could be neither read nor moved aside. EnterScore gets
 * a name from a test hook or from a CNameDlg, inserts the score, refills the list and opens the
 * dialog without blocking. CEffectDialog gives both dialogs an opening effect when shown and a
 * fade when they end; QDialog::done runs only from the fade's callback, and at once when the
 * dialog is hidden or the session ends.
 */
#include "puzzle/ui/HighScoreDlg.h"

#include "app/Translator.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/ui/SessionEnd.h"
#include "skin/ColourLabel.h"
#include "skin/WndSpecialFX.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace puzzle {
namespace {

// Looks the English text up through app::Tr and turns the result into a QString for the widgets.
QString T(const char* english) { return platform::ToQString(app::Tr(english)); }

// The English format is also the lookup key: RegisterTexts pairs this same text with its German
// form, and app::Tr(kKeptAside) finds it by that text.
constexpr const char* kKeptAside =
    "The high-score file\n\t%s\n\ncould not be read. It has been kept as\n\t%s\n\nand a fresh list is started.";
constexpr const char* kCannotRead =
    "The high-score file\n\t%s\n\ncan neither be read nor be moved aside. It is left as it is, and the scores of "
    "this game are not kept.";

// Replaces the first "%s" with first and the next with second, searching from the start each time;
// the loop stops early once no "%s" is left. For "a %s b %s" with "x" and "y" it gives "a x b y";
// kCannotRead has one slot, so the second pass breaks.
std::string FillIn(std::string format, const std::string& first, const std::string& second = {}) {
    for (const std::string* value : {&first, &second}) {
        const auto at = format.find("%s");
        if (at == std::string::npos) break;
        format.replace(at, 2, *value);
    }
    return format;
}

// Pairs each English text with its German form; both dialogs' constructors call it.
void RegisterTexts() {
    static const struct {
        const char* english;
        const char* german;
    } pairs[] = {{"Highscore...", "Punktestand...@"},
                 {"Moves", "Züge@"},
                 {"Date", "Datum@"},
                 {"Playing Mode:", "Spielmodus:@"},
                 {"Your name:", "Dein Name@"},
                 {"Beginner", "Anfänger@"},
                 {"Average", "Normal@"},
                 {"Amateur", "Amateur@"},
                 {"Intermediate", "Fortgeschritten@"},
                 {"Professional", "Professionell@"},
                 {kKeptAside, "Die Punktestand-Datei\n\t%s\n\nkonnte nicht gelesen werden. Sie wurde als\n\t%s\n\n"
                              "aufbewahrt, und eine neue Liste wird begonnen.@"},
                 {kCannotRead, "Die Punktestand-Datei\n\t%s\n\nkann weder gelesen noch beiseitegelegt werden. Sie "
                               "bleibt, wie sie ist, und die Punkte dieses Spiels werden nicht gespeichert.@"}};
    for (const auto& p : pairs) app::AddPairUtf8(p.english, p.german);
}

}  // namespace

// The mode count is set before the mode and the load, so SetMode and Load see the full set of
// modes.
CHighScoreDlg::CHighScoreDlg(QWidget* parent, int mode) : CEffectDialog(parent) {
    RegisterTexts();
    // The wait cursor covers only the file read. It is restored before any message box, so the box
    // does not show the busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    data_.SetModeCount(CHighScoreData::kModeCount);
    data_.SetMode(mode);
    fileState_ = data_.Load(CHighScoreData::FilePath());
    QApplication::restoreOverrideCursor();
    // Told once: the next load finds no file where the damaged one was.
    if (fileState_ == CHighScoreData::FileState::KeptAside)
        platform::AfxMessageBox(FillIn(app::Tr(kKeptAside), CHighScoreData::FilePath(), data_.KeptAs()),
                                platform::MB_ICONWARNING | platform::MB_OK);
    else if (fileState_ == CHighScoreData::FileState::Unreadable)
        platform::AfxMessageBox(FillIn(app::Tr(kCannotRead), CHighScoreData::FilePath()),
                                platform::MB_ICONSTOP | platform::MB_OK);

    setWindowTitle(T("Highscore..."));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* modeLabel = new QLabel(T("Playing Mode:"), this);
    row->addWidget(modeLabel);
    auto* name = new skin::CColourLabel(this);
    modeLabel->setBuddy(name);
    name->SetBold(true);
    name->SetTransparent();
    modeName_ = name;
    row->addWidget(name, 1);
    layout->addLayout(row);
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setColumnCount(3);
    list_->setHeaderLabels({T("Name"), T("Moves"), T("Date")});
    list_->header()->resizeSection(0, 150);
    list_->header()->resizeSection(1, 70);
    list_->header()->resizeSection(2, 100);
    // The minimum width is 340, which is 20 more than the three sections' 150 + 70 + 100.
    list_->setMinimumSize(150 + 70 + 120, 230);
    list_->setAccessibleName(windowTitle());
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Fills the list with the entries of the mode loaded above.
    Fill();
}

// A spontaneous show comes from the window system, for instance when the window is restored. Only
// a show from the program starts the opening effect.
void CEffectDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Visible already, not yet on the screen: the effect starts from its first frame.
    if (!event->spontaneous())
        skin::CWndSpecialFX().OpenWindow(this, skin::CWndSpecialFX::OW_CENTER, 0, false, false, false, 200, 10, 245);
}

// When the dialog is hidden or the session is ending, it ends at once. Clearing fading_ here turns
// a pending fade callback into a no-op. While a fade runs, a further done is ignored until the
// callback ends the dialog with the first result.
void CEffectDialog::done(int result) {
    if (!isVisible() || platform::SessionEnding()) {
        fading_ = false;
        QDialog::done(result);
        return;
    }
    if (fading_) return;
    fading_ = true;
    skin::CWndSpecialFX().CloseWindow(this, skin::CWndSpecialFX::CW_FADE, 0, false, false, 200, 245, 10,
                                      [this, result](int) {
                                          if (!fading_) return;  // ended meanwhile
                                          fading_ = false;
                                          QDialog::done(result);
                                      });
}

CHighScoreDlg::~CHighScoreDlg() {
    // An Unreadable file is left untouched. After KeptAside, the save writes the fresh list where
    // the damaged file was.
    if (fileState_ != CHighScoreData::FileState::Unreadable) data_.Save(CHighScoreData::FilePath());
}

std::string CHighScoreDlg::FormatDate(std::int64_t date, int languageCode) {
    // The date is taken as a time_t and shown in local time. The longest result, 16 characters,
    // fits the 32-byte buffer.
    const std::time_t t = static_cast<std::time_t>(date);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, languageCode == app::kEnglish ? "%m/%d/%Y %H:%M" : "%d.%m.%Y %H:%M", &tm);
    return buf;
}

void CHighScoreDlg::Fill() {
    // kModeNames is indexed by the current mode, so the mode must be within the table.
    modeName_->setText(T(kModeNames[data_.Mode()]));
    list_->clear();
    const int language = app::UserLanguage();
    for (const auto& e : data_.Entries(data_.Mode())) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, platform::ToQString(e.name));
        item->setText(1, QString::number(e.moves));
        item->setText(2, QString::fromStdString(FormatDate(e.date, language)));
    }
}

// Returns at once when the score does not enter the list. Otherwise the name starts as the last
// one entered; Cancel keeps that preset. If the session ends while the question is open, a
// non-empty typed name is used.
bool CHighScoreDlg::EnterScore(std::uint32_t moves, int mode) {
    if (!data_.Qualifies(moves, mode)) return false;
    std::string name = data_.LastName();
    if (asker_) {
        asker_(name);
    } else {
        CNameDlg ask(parentWidget(), name);
        const bool accepted = ask.exec() == QDialog::Accepted;
        // The end of the session keeps the name typed so far.
        if (accepted || (platform::SessionEnding() && !ask.Name().empty())) name = ask.Name();
    }
    data_.Insert(name, moves, mode);
    Fill();
    // open() does not block, so the list is still showing when this returns; tests and the
    // session's end skip it.
    if (showModally_ && !platform::SessionEnding()) open();
    return true;
}

CNameDlg::CNameDlg(QWidget* parent, const std::string& preset) : CEffectDialog(parent) {
    RegisterTexts();
    setWindowTitle(T("Input name..."));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(T("Your name:"), this);
    layout->addWidget(label);
    edit_ = new QLineEdit(platform::ToQString(preset), this);
    label->setBuddy(edit_);
    edit_->setMaxLength(kMaxName);
    edit_->setMinimumWidth(200);
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // OK is enabled only while the text is non-empty, so an accepted dialog never gives an empty
    // name; the edit takes at most 22 characters.
    ok_->setEnabled(!edit_->text().isEmpty());
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
}

// Converts the edit's current text back to std::string.
std::string CNameDlg::Name() const { return platform::FromQString(edit_->text()); }

}  // namespace puzzle
