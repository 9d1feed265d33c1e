#include "organiser/ui/NoteDlg.h"

#include "app/ErrorReport.h"
#include "app/LumoDesklyApp.h"
#include "app/Settings.h"
#include "app/Translator.h"
#include "image/PLTextException.h"
#include "image/ResourcePictures.h"
#include "organiser/Action.h"
#include "organiser/ActionText.h"
#include "organiser/Birthday.h"
#include "organiser/ui/NoteCascade.h"
#include "organiser/ui/NoteEdit.h"
#include "organiser/ui/NoteText.h"
#include "platform/MessageBox.h"
#include "platform/OleDateTime.h"
#include "platform/TextCodec.h"
#include "platform/shell/DesktopItem.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"
#include "skin/ColourLabel.h"
#include "skin/HoverBitmapButton.h"
#include "skin/HyperLink.h"
#include "skin/SkinBitmap.h"
#include "skin/WindowRegion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace organiser {
namespace {

// What assistive technology calls the windows and their painted buttons.
void RegisterAccessibleNames() {
    static const bool done = [] {
        app::AddPairUtf8("Note", "Notiz@");
        app::AddPairUtf8("Note text", "Notiztext@");
        app::AddPairUtf8("Birthday reminder", "Geburtstagserinnerung@");
        app::AddPairUtf8("Close", "Schließen@");
        app::AddPairUtf8("Send an e-card", "E-Card verschicken@");
        return true;
    }();
    (void)done;
}

QString TrQ(const char* english) { return QString::fromStdString(app::Tr(english)); }

// What assistive technology sees of a note: the window, named as a note with its date, and
// the controls a screen reader reads, edits and closes it with. A note makes them when
// assistive technology first asks what it holds (after the question, never during it). Qt
// itself makes the interface whenever a window shows, with nobody listening, and asks it
// nothing more.
class NoteAccessible : public QAccessibleWidget {
public:
    explicit NoteAccessible(CNoteDlg* note) : QAccessibleWidget(note, QAccessible::Dialog) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return TrQ("Note");
        if (t == QAccessible::Description) return Note()->DateText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override {
        MakeControlsLater();
        return QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        MakeControlsLater();
        return QAccessibleWidget::child(index);
    }

private:
    CNoteDlg* Note() const { return static_cast<CNoteDlg*>(widget()); }
    void MakeControlsLater() const {
        if (Note()->HasTextEdit() && Note()->HasCloseButton()) return;
        QMetaObject::invokeMethod(
            Note(),
            [note = QPointer<CNoteDlg>(Note())] {
                if (note) note->MakeControlsForAssistiveTechnology();
            },
            Qt::QueuedConnection);
    }
};

QAccessibleInterface* NoteAccessibleFactory(const QString&, QObject* object) {
    auto* note = dynamic_cast<CNoteDlg*>(object);
    if (!note || note->IsBirthday()) return nullptr;
    return new NoteAccessible(note);
}

constexpr int kNoteBackground = 138;
constexpr int kNoteRegion = 139;
constexpr int kCardBackground = 141;
constexpr int kCardRegion = 142;
// The size of the card's background, known before the picture is decoded.
constexpr QSize kCardSize{339, 252};
constexpr int kBlinkPicture = 157;
constexpr int kNoteCloseNormal = 152;
constexpr int kNoteCloseHover = 151;
constexpr int kCardCloseNormal = 135;
constexpr int kCardCloseHover = 136;
constexpr int kECardNormal = 156;
constexpr int kECardHover = 158;
constexpr QPoint kTitlePlace{99, 86};
// The note's writing field on its skin; the text area stays inside it.
constexpr QRect kNoteField{17, 65, 112, 90};
// Right of the card's "Reminder" heading.
constexpr int kCardDateMinLeft = 132;

QRect TemplateRect(int x, int y, int cx, int cy) {
    return platform::MapDialogRect(QRect(x, y, cx, cy), platform::kTemplateBaseUnits);
}

// Where a note's date stands, and where a card's label starts.
QRect DateRect() { return TemplateRect(36, 22, 53, 10); }

// The strip along the top by which a window is seen and taken: it must stay on a screen.
constexpr int kTitleHeight = 40;

QRect WorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int DistanceTo(const QRect& area, const QPoint& p) {
    const int dx = std::max({area.left() - p.x(), 0, p.x() - area.right()});
    const int dy = std::max({area.top() - p.y(), 0, p.y() - area.bottom()});
    return dx + dy;
}

}  // namespace

CNoteDlg::CNoteDlg(Hooks hooks, std::shared_ptr<platform::WindowTree> tree)
    : QDialog(nullptr), MessageTarget(this), hooks_(std::move(hooks)), finder_(std::move(tree)) {
    static const bool accessible = [] {
        QAccessible::installFactory(NoteAccessibleFactory);
        return true;
    }();
    (void)accessible;
    RegisterAccessibleNames();
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

CNoteDlg::~CNoteDlg() = default;

void CNoteDlg::MakeControls() {
    // Every child costs memory in each of perhaps hundreds of notes: a note draws its date
    // itself and its close button until someone comes near it. The title font, the date
    // label, the e-card button and its link are a card's alone.
    textArea_ = TemplateRect(15, 38, 76, 58);
    if (!IsBirthday()) return;
    titleFont_ = std::make_unique<app::CLogFont>();
    titleFont_->SetFaceName("MS Sans Serif");
    titleFont_->SetWeight(700);
    titleFont_->SetHeight(-14);
    date_ = new skin::CColourLabel(this);
    date_->setGeometry(DateRect());
    MakeCloseButton();
    ecard_ = new skin::CHoverBitmapButton(this);
    // Reached with Tab, never taken by a click.
    ecard_->setFocusPolicy(Qt::TabFocus);
    ecardLink_ = new skin::CHyperLink(this);
    ecardLink_->hide();
    connect(ecard_, &QAbstractButton::clicked, this, [this] { ecardLink_->FollowLink(); });
}

skin::CHoverBitmapButton* CNoteDlg::MakeCloseButton() {
    if (close_) return close_;
    close_ = new skin::CHoverBitmapButton(this);
    close_->setGeometry(TemplateRect(82, 19, 16, 16));
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setAccessibleName(TrQ("Close"));
    connect(close_, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    if (IsBirthday()) {
        close_->LoadBitmaps(kCardCloseNormal, kCardCloseHover, kCardCloseHover);
        close_->move(304, 28);
    } else {
        close_->LoadBitmaps(kNoteCloseNormal, kNoteCloseHover, kNoteCloseHover);
    }
    if (isVisible()) close_->show();
    return close_;
}

void CNoteDlg::MakeControlsForAssistiveTechnology() {
    if (!faceMade_ || IsBirthday() || closing_) return;
    MakeCloseButton();
    TextEdit();
}

QRect CNoteDlg::ClosePlace() const {
    return QRect(TemplateRect(82, 19, 16, 16).topLeft(), skin::LoadBitmapResource(kNoteCloseNormal).size());
}

NoteEdit* CNoteDlg::TextEdit() const {
    // A card that has not shown yet has no controls at all.
    if (IsBirthday() && !faceMade_) return nullptr;
    return const_cast<CNoteDlg*>(this)->MakeTextEdit();
}

NoteEdit* CNoteDlg::MakeTextEdit() {
    // A text area with its document costs a note window most of its memory: a note has one
    // only once the user goes to work in it; until then the window draws the text itself.
    if (edit_) return edit_;
    edit_ = new NoteEdit(this);
    edit_->setGeometry(textArea_);
    edit_->setFont(app::ApplicationFont());
    {
        const QSignalBlocker quiet(edit_);
        edit_->setPlainText(ToWidgetText(IsBirthday() ? entry_.Comment() : displayText_));
        edit_->CaretToEnd();
    }
    if (IsBirthday()) {
        edit_->setReadOnly(true);
        edit_->setTabChangesFocus(true);
    }
    connect(edit_, &QTextEdit::textChanged, this, [this] { ScheduleStore(); });
    edit_->setAccessibleName(TrQ(IsBirthday() ? "<Comment>" : "Note text"));
    if (isVisible()) {
        // Shown and laid out now, then opened at its beginning as a window's first paint does.
        edit_->show();
        QCoreApplication::sendPostedEvents(edit_);
        QCoreApplication::sendPostedEvents(edit_->viewport());
        edit_->CaretToEnd();
    }
    update(textArea_);
    return edit_;
}

QWidget* CNoteDlg::Control(int id) const {
    switch (id) {
        case IDC_CLOSE: return faceMade_ ? const_cast<CNoteDlg*>(this)->MakeCloseButton() : nullptr;
        case IDC_ECARD: return ecard_;
        case IDC_TEXT: return TextEdit();
        case IDC_DATE: return date_;
        default: return nullptr;
    }
}

void CNoteDlg::Init(const CActionEntry& entry, const std::string& key) {
    entry_ = entry;
    key_ = key;
}

bool CNoteDlg::CreateOnDesktop() {
    if (finder_.Refresh() != 0) return false;
    if (IsBirthday()) {
        // A card waits hidden until its alarm, often for a year: until then it is its entry
        // and its place, without a native window, controls or pictures.
        resize(kCardSize);
    } else {
        platform::MakeDesktopItem(this);
        if (!LoadBackground()) return false;
    }
    move(Placement());
    savedLeft_ = entry_.wndX;
    savedTop_ = entry_.wndY;
    SetTexts();
    if (!IsBirthday()) MakeFace();
    created_ = true;
    // A new note's cascade place, or a place moved back onto a screen, is kept at once, so
    // that a crash brings the note back where it was.
    const bool cascaded = !IsBirthday() && (entry_.wndX == -1 || entry_.wndY == -1);
    if (MoveOntoAScreen() || cascaded) StoreEntry(true);
    return true;
}

bool CNoteDlg::MoveOntoAScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return false;
    const QRect title(pos(), QSize(width(), kTitleHeight));
    QScreen* nearest = screens.front();
    for (QScreen* screen : screens) {
        if (screen->availableGeometry().contains(title)) return false;
        if (DistanceTo(screen->availableGeometry(), title.center()) <
            DistanceTo(nearest->availableGeometry(), title.center()))
            nearest = screen;
    }
    const QRect area = nearest->availableGeometry();
    move(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - width())),
         std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    return true;
}

void CNoteDlg::KeepOnScreen() {
    if (created_ && !closing_ && MoveOntoAScreen()) StoreEntry(true);
}

void CNoteDlg::ShowOnDesktop() {
    if (!created_ || IsBirthday()) return;
    show();
    placed_ = true;
}

bool CNoteDlg::LoadBackground() {
    try {
        background_ = SharedResourcePicture(IsBirthday() ? kCardBackground : kNoteBackground, 32);
    } catch (const PLTextException& e) {
        platform::AfxMessageBox(e.GetMessage(), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    setFixedSize(background_->GetWidth(), background_->GetHeight());
    return true;
}

void CNoteDlg::MakeFace() {
    MakeControls();
    faceMade_ = true;
    setWindowTitle(QString::fromLatin1(key_.c_str()));
    if (date_) {
        date_->SetTextColour(skin::RGB(0, 0, 0));
        date_->SetTransparent();
        date_->setFont(app::ApplicationFont());
    }
    ShowTexts();
    LayOutControls();
    skin::ApplyWindowRegion(IsBirthday() ? kCardRegion : kNoteRegion, this);
}

bool CNoteDlg::MakeCardFace() {
    if (faceMade_) return true;
    if (!LoadBackground()) return false;
    MakeFace();
    return true;
}

void CNoteDlg::setVisible(bool visible) {
    // Whoever shows a card first gets it its face; a card not alarming lies on the desktop.
    if (visible && created_ && !faceMade_) {
        if (!MakeCardFace()) return;
        if (!alarmStarted_) platform::MakeDesktopItem(this);
    }
    QDialog::setVisible(visible);
}

QPoint CNoteDlg::Placement() const {
    // The desktop covers the screen from its origin: its coordinates are the screen's.
    if (entry_.wndX != -1 && entry_.wndY != -1) return QPoint(entry_.wndX, entry_.wndY);
    // The cascade passes over the places of the windows already open.
    std::vector<QPoint> taken;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* other = dynamic_cast<CNoteDlg*>(w); other && other != this && other->created_ && !other->closing_)
            taken.push_back(other->pos());
    return NoteCascade::Shared().Next(size(), WorkArea(), taken);
}

void CNoteDlg::SetTexts() {
    savedDate_ = entry_.date;
    savedNotify_ = entry_.notify;
    displayText_ = entry_.DisplayText();
    if (!IsBirthday()) return;
    // Saved without a year: no age.
    if (!HasYear(entry_.date)) {
        titleText_ = entry_.Name();
        return;
    }
    const int age = platform::COleDateTime::GetCurrentTime().GetYear() - entry_.date.GetYear();
    titleText_ = entry_.Name() + " (" + std::to_string(age) + ")";
}

void CNoteDlg::ShowTexts() {
    if (!IsBirthday()) {
        dateText_ = platform::ToQString(entry_.date.Format("%d.%m.%Y"));
        return;
    }
    // No weekday of a year nobody gave.
    date_->setText(platform::ToQString(entry_.date.Format(HasYear(entry_.date) ? "%A, %d.%m.%Y" : "%d.%m.")));
    ecard_->setAccessibleName(TrQ("Send an e-card"));
    // Name, age and date, as the card shows them.
    setAccessibleName(TrQ("Birthday reminder") + ": " + platform::ToQString(titleText_) + ", " + date_->text());
}

void CNoteDlg::LayOutControls() {
    if (!IsBirthday()) {
        textArea_ = textArea_.intersected(kNoteField);
        return;
    }
    std::string server = settings::Read(settings::kContentServer);
    while (!server.empty() && server.back() == '/') server.pop_back();
    ecardLink_->SetURL(server + "/neuekarten/ecards.html");
    ecard_->LoadBitmaps(kECardNormal, kECardHover, kECardHover);
    ecard_->setGeometry(162, 222, 158, 15);
    ecard_->show();
    // The weekday's name may need more room than the label has: it grows to the left.
    QRect label(172, 29, 122, 14);
    const int needed = date_->fontMetrics().horizontalAdvance(date_->text()) + 4;
    if (needed > label.width()) label.setLeft(std::max(kCardDateMinLeft, label.right() + 1 - needed));
    date_->setGeometry(label);
    textArea_ = QRect(69, 129, 188, 61);
    MakeTextEdit();
}

void CNoteDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_) background_->Draw(&p, 0, 0);
    if (firstPaint_) {
        firstPaint_ = false;
        if (edit_) {
            edit_->CaretToEnd();
            edit_->viewport()->update();
        }
    }
    if (!dateText_.isEmpty()) {
        // As the card's date label draws its text.
        p.setFont(app::ApplicationFont());
        p.setPen(Qt::black);
        p.drawText(DateRect(), Qt::AlignLeft | Qt::AlignVCenter, dateText_);
    }
    if (!close_ && faceMade_) {
        // The close button's own picture, where it comes once someone comes near it.
        const QRect place = ClosePlace();
        skin::CHoverBitmapButton::DrawPicture(p, place, skin::LoadBitmapResource(kNoteCloseNormal),
                                              skin::LoadBitmapResource(kNoteCloseNormal, 2), devicePixelRatioF());
    }
    if (!edit_) NoteEdit::PaintResting(p, textArea_, ToWidgetText(displayText_), app::ApplicationFont());
    if (!titleText_.empty() && titleFont_) {
        p.setFont(titleFont_->Font());
        p.setPen(Qt::black);
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Qt::white);
        const QString title = platform::ToQString(titleText_);
        p.drawText(QRect(kTitlePlace, QSize(width() - kTitlePlace.x(), p.fontMetrics().height())),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    }
    if (blinkOn_ && blink_) blink_->Draw(&p, 0, 0);
}

void CNoteDlg::StartAlarm() {
    if (!created_ || alarmStarted_) return;
    alarmStarted_ = true;
    if (!MakeCardFace()) return;
    // Off the desktop: above every window, where it is, without taking the focus.
    const QPoint place = pos();
    setAttribute(Qt::WA_ShowWithoutActivating);
    platform::MakeAlertItem(this);
    move(place);
    show();
    raise();
    // The window manager takes these only once it manages the shown window.
    QTimer::singleShot(300, this, [this] { platform::KeepOutOfTaskbar(this); });
    placed_ = true;
    if (hooks_.playSound) hooks_.playSound(kWaveAlarm);
    SetTimer(TIMER_SHAKE, 50);
    SetTimer(TIMER_SHAKE_END, 3800);
}

void CNoteDlg::OnTimer(platform::UINT_PTR id) {
    switch (id) {
        case TIMER_SHAKE:
            move(pos() + (shake_ ? QPoint(-2, -2) : QPoint(2, 2)));
            shake_ = !shake_;
            break;
        case TIMER_SHAKE_END: {
            KillTimer(TIMER_SHAKE_END);
            KillTimer(TIMER_SHAKE);
            platform::KeepOutOfTaskbar(this);
            if (shake_) {
                move(pos() - QPoint(2, 2));
                shake_ = false;
            }
            try {
                blink_ = SharedResourcePicture(kBlinkPicture, 32);
            } catch (const PLTextException& e) {
                platform::AfxMessageBox(e.GetMessage(), platform::MB_OK | platform::MB_ICONERROR);
                break;
            }
            SetTimer(TIMER_BLINK, 1000);
            SetTimer(TIMER_BLINK_END, 15000);
            break;
        }
        case TIMER_BLINK:
            blinkOn_ = !blinkOn_;
            update(blinkOn_ ? QRect(0, 0, blink_->GetWidth(), blink_->GetHeight()) : rect());
            break;
        case TIMER_BLINK_END:
            KillTimer(TIMER_BLINK_END);
            KillTimer(TIMER_BLINK);
            blinkOn_ = false;
            update();
            break;
        case TIMER_AUTOSAVE:
            KillTimer(TIMER_AUTOSAVE);
            StoreEntry(true);
            break;
        default: break;
    }
}

void CNoteDlg::ScheduleStore() {
    // Notes are kept while the user works on them: shortly after typing or moving stops.
    if (!created_ || IsBirthday() || closing_) return;
    SetTimer(TIMER_AUTOSAVE, kAutosaveDelayMs);
}

void CNoteDlg::StoreEntry(bool writeFile) {
    if (!created_ || !entry_.store) return;
    KillTimer(TIMER_AUTOSAVE);
    entry_.wndX = x();
    entry_.wndY = y();
    CAction& store = *entry_.store;
    if (!IsBirthday()) {
        std::string text;
        if (edit_) {
            text = FilterText(FromWidgetText(platform::ExactPlainText(*edit_->document())), '\0');
        } else {
            // Nobody worked in it: the text the area would hold, taken the same way.
            QTextDocument untouched;
            untouched.setPlainText(ToWidgetText(displayText_));
            text = FilterText(FromWidgetText(platform::ExactPlainText(untouched)), '\0');
        }
        entry_.SetText(text);
        if (text == displayText_ && entry_.date == savedDate_ && entry_.wndX == savedLeft_ &&
            entry_.wndY == savedTop_ && entry_.notify == savedNotify_)
            return;
        if (!store.DeleteById(entry_.id)) return;
        store.Add(entry_);
        displayText_ = text;
    } else {
        // A card's comment is read-only: its text stays the entry's own.
        if (entry_.wndX == savedLeft_ && entry_.wndY == savedTop_ && entry_.notify == savedNotify_) return;
        if (!store.DeleteById(entry_.id)) return;
        entry_.SetText(displayText_);
        store.Add(entry_);
    }
    savedDate_ = entry_.date;
    savedNotify_ = entry_.notify;
    savedLeft_ = entry_.wndX;
    savedTop_ = entry_.wndY;
    // Typing never waits on the disk: the store's worker writes and flushes the file.
    if (writeFile) store.SaveInBackground();
}

void CNoteDlg::OnCancel() {
    if (closing_) return;
    if (!IsBirthday() && app::ShowStringMessage(app::IDS_DELETE_NOTE, platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                                          platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    CloseEntry();
}

void CNoteDlg::CloseEntry() {
    if (closing_) return;
    closing_ = true;
    KillTimer(TIMER_AUTOSAVE);
    entry_.yearC = platform::COleDateTime::GetCurrentTime().GetYear();
    if (entry_.store && entry_.store->DeleteById(entry_.id)) {
        if (IsBirthday()) entry_.store->Add(entry_);
        entry_.store->Save();
    }
    if (hooks_.closed) hooks_.closed(key_, entry_.kind);
    Finish();
}

void CNoteDlg::CloseForShutdown() {
    if (closing_) return;
    StoreEntry(false);
    closing_ = true;
    Finish();
}

void CNoteDlg::Discard() {
    closing_ = true;
    Finish();
}

void CNoteDlg::Finish() {
    for (platform::UINT_PTR id : {TIMER_SHAKE, TIMER_SHAKE_END, TIMER_BLINK, TIMER_BLINK_END, TIMER_AUTOSAVE})
        KillTimer(id);
    hide();
    deleteLater();
}

void CNoteDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (placed_ && isVisible()) ScheduleStore();
}

void CNoteDlg::ForwardMouse(QWidget* target, QMouseEvent* event) {
    const QPointF local = target->mapFrom(this, event->position());
    QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    QApplication::sendEvent(target, &forwarded);
    event->accept();
}

void CNoteDlg::enterEvent(QEnterEvent* event) {
    // The pointer on the note: its close button is made now, to light up when it gets there.
    if (faceMade_ && !close_) MakeCloseButton();
    QDialog::enterEvent(event);
}

void CNoteDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // A desktop item is not activated by the window manager on every desktop: the window
    // asks for the keyboard itself, so that typing and Escape reach the note that was clicked.
    if (!isActiveWindow()) activateWindow();
    const QPoint at = event->position().toPoint();
    if (!edit_ && textArea_.contains(at)) {
        // The first press into a note's text: the area is made and takes the press as its own.
        MakeTextEdit()->setFocus(Qt::MouseFocusReason);
        forwardTo_ = edit_->viewport();
        ForwardMouse(forwardTo_, event);
        return;
    }
    if (!close_ && faceMade_ && ClosePlace().contains(at)) {
        // A press on the close button's picture before the button was made goes to it.
        forwardTo_ = MakeCloseButton();
        ForwardMouse(forwardTo_, event);
        return;
    }
    event->accept();
    face_.Press(at);
}

void CNoteDlg::mouseMoveEvent(QMouseEvent* event) {
    if (forwardTo_) {
        ForwardMouse(forwardTo_, event);
        return;
    }
    if (face_.Move(event)) {
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CNoteDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (QWidget* target = std::exchange(forwardTo_, nullptr)) {
        ForwardMouse(target, event);
        return;
    }
    face_.Release();
    QDialog::mouseReleaseEvent(event);
}

void CNoteDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            OnCancel();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // On the focused e-card button Enter follows the link, as Space does.
            if (ecard_ && focusWidget() == ecard_) {
                ecard_->click();
                event->accept();
                return;
            }
            // Enter belongs to the text, never to the window.
            if (!edit_ && !IsBirthday()) {
                MakeTextEdit()->setFocus(Qt::OtherFocusReason);
                QApplication::sendEvent(edit_, event);
            }
            event->accept();
            return;
        default:
            // Typing into a note whose text area is not made yet goes to the made one.
            if (!edit_ && !IsBirthday() && !event->text().isEmpty() && event->text().at(0).isPrint()) {
                MakeTextEdit()->setFocus(Qt::OtherFocusReason);
                QApplication::sendEvent(edit_, event);
                return;
            }
            QDialog::keyPressEvent(event);
    }
}

void CNoteDlg::closeEvent(QCloseEvent* event) {
    // Closing from outside (the window manager's close) is the close button's question.
    if (!closing_) {
        event->ignore();
        OnCancel();
        return;
    }
    QDialog::closeEvent(event);
}

bool CNoteDlg::event(QEvent* event) {
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::EnterWhatsThisMode) return true;
    return QDialog::event(event);
}

}  // namespace organiser
