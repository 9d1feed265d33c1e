/*
 * The board's page controller at work: it builds its hotspots from the shared table, switches
 * between six pages by loading each page's full-size background, and draws each page's extras over
 * it. Clicks and moves from the board arrive at ClickTest and HoverTest, which match them against
 * the hotspots active on the current page; a hit runs RunCommand, which either sends a board
 * command back through the host or enters a page. Every page entry loads its background first and
 * only then calls ChangePage, which lets the old page hide its controls and stop its blinking.
 * Timers, controls and repaints all go through the host.
 */
#include "board/BoardView.h"

#include "app/LumoDesklyApp.h"
#include "app/Translator.h"
#include "board/BoardAccessible.h"
#include "board/EntryEdit.h"
#include "board/Pictures.h"
#include "image/SkinBackground.h"
#include "platform/OleDateTime.h"
#include "platform/TextCodec.h"

#include <QPainter>

namespace board {
namespace {

// Picture ids passed to LoadPicture; a sign's picture is kSignPictureBase plus its command code.
constexpr int kHomePicture = 110;
constexpr int kSignPictureBase = 311;
// The first sign has its own picture, outside the run of the others.
constexpr int kFirstSignPicture = 321;

// Index i is the sign whose command code is CmdFirstSign + i; SignName and the horoscope page both
// rely on this order.
const char* const kSignNames[12] = {"Aries", "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
                                    "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// Adds a German counterpart for each name in kSignNames; both arrays must list the same sign at
// the same index.
void RegisterSignPairs() {
    static const char* const kGerman[12] = {"Widder@",  "Stier@",     "Zwillinge@",  "Krebs@",
                                            "Löwe@",    "Jungfrau@",  "Waage@",      "Skorpion@",
                                            "Schütze@", "Steinbock@", "Wassermann@", "Fische@"};
    for (int i = 0; i < 12; ++i) app::AddPairUtf8(kSignNames[i], kGerman[i]);
}

// Turns exclusive right and bottom edges into a width and a height, e.g. Rect(208, 161, 355, 176)
// is QRect(208, 161, 147, 15).
QRect Rect(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

}  // namespace

// Each table row becomes one hotspot, in table order; ClickTest takes the first match, so that
// order decides overlaps.
CBoardView::CBoardView(BoardHost& host, PagePartners partners) : host_(host), partners_(partners) {
    RegisterSignPairs();
    int count = 0;
    const HotspotSpec* table = HotspotTable(count);
    for (int i = 0; i < count; ++i) {
        const HotspotSpec& s = table[i];
        auto h = std::make_unique<CHotspot>();
        h->region = Rect(s.left, s.top, s.right, s.bottom);
        h->pageMask = s.pageMask;
        h->command = s.command;
        h->pictureId = s.pictureId;
        // Only the position is known here; the size is filled in when the hover picture is first
        // decoded (HoverPictureReady).
        h->pictureRect = QRect(s.pictureX, s.pictureY, 0, 0);
        // The hotspot keeps a pointer to noSelection_, so it greys out as soon as SetNoSelection
        // changes it, without being visited. The pointer lives as long as the view, which owns
        // hotspots_.
        if (s.disabledWithoutSelection) h->disabled = &noSelection_;
        hotspots_.push_back(std::move(h));
    }
    // Only the home page is drawn at start; every other picture waits until it is shown.
    LoadBackground(kHomePicture);
}

CBoardView::~CBoardView() = default;

std::string CBoardView::SignName(int sign) {
    // Anything outside 0..11 gives an empty heading.
    if (sign < 0 || sign >= 12) return {};
    return app::Tr(kSignNames[sign]);
}

bool CBoardView::LoadBackground(int id) {
    // The home page is the skin itself: drawn from it, never copied.
    if (id == kHomePicture && SkinBackground() && !SkinBackground()->IsEmpty()) {
        // Frees the previous page's picture, since the home page draws straight from the skin.
        pageBackground_.Free();
        background_ = SkinBackground();
        return true;
    }
    PLDIBSection picture;
    // On failure the board beeps and keeps its current background; the Enter methods then return
    // before ChangePage, so the page stays as it was.
    if (!LoadPicture(id, picture)) {
        host_.Beep();
        return false;
    }
    // The decoded picture moves into pageBackground_, which background_ points to from then on.
    pageBackground_.MoveFrom(picture);
    background_ = &pageBackground_;
    return true;
}

const PLDIBSection& CBoardView::PagePicture(int id) {
    // A failed decode also marks the slot tried, so it is never retried and the empty picture is
    // returned from then on.
    LazyPicture& slot = pagePictures_[id];
    if (!slot.tried) {
        slot.tried = true;
        LoadPicture(id, slot.picture);
    }
    return slot.picture;
}

bool CBoardView::HoverPictureReady(CHotspot& h) {
    if (h.picture) return true;
    // A hotspot without a picture, or one whose decode has already failed, is never decoded again.
    if (!h.pictureId || h.pictureTried) return false;
    h.pictureTried = true;
    auto pic = std::make_unique<PLDIBSection>();
    if (!LoadPicture(h.pictureId, *pic)) return false;
    // The hover picture is drawn at its own size, so the rect that gets repainted takes that size.
    h.pictureRect.setSize(QSize(pic->GetWidth(), pic->GetHeight()));
    h.picture = std::move(pic);
    return true;
}

QString CBoardView::StatusLineText(const QString& text, const QFontMetrics& metrics) {
    // A long error keeps its beginning ("Error: ...") and loses its end, never both ends.
    return metrics.elidedText(text, Qt::ElideRight, kStatusLine.width() - 1);
}

void CBoardView::DrawShadowedText(QPainter& p, const QRect& r, int flags, const QString& text) {
    // The black copy is offset one pixel down and right, and the white text goes over it.
    p.setPen(Qt::black);
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(Qt::white);
    p.drawText(r, flags, text);
}

void CBoardView::Paint(QPainter& p) {
    // background_ is either the skin or pageBackground_, never null.
    background_->Draw(&p, 0, 0);
    p.setFont(app::ApplicationFont());
    switch (page_) {
        case PageHoroscope: {
            if (!signPicture_.IsEmpty()) signPicture_.Draw(&p, 363, 146);
            if (!status_.empty()) {
                DrawShadowedText(p, kStatusLine, Qt::AlignCenter | Qt::TextSingleLine,
                                 StatusLineText(platform::ToQString(status_), p.fontMetrics()));
                // The text vanishes five seconds after it was first shown.
                if (!statusTimerRunning_) {
                    statusTimerRunning_ = true;
                    host_.SetBoardTimer(TIMER_STATUS, 5000,
                                        [this](platform::HWND, platform::UINT, platform::UINT_PTR, platform::DWORD) {
                                            ClearStatusText();
                                        });
                }
            }
            // signCode_ holds a command code; subtracting CmdFirstSign gives the index into
            // signTexts_, e.g. CmdFirstSign + 3 is index 3. A sign with no text yet draws neither
            // heading nor body.
            int sign = signCode_ - CmdFirstSign;
            if (sign >= 0 && sign < 12 && !signTexts_[static_cast<size_t>(sign)].empty()) {
                DrawShadowedText(p, Rect(208, 161, 355, 176), Qt::AlignCenter | Qt::TextSingleLine,
                                 platform::ToQString(SignName(sign)));
                std::string body = signTexts_[static_cast<size_t>(sign)];
                // The date, when there is one, becomes the first line above the sign's text.
                if (!dateText_.empty()) body = dateText_ + "\n" + body;
                DrawShadowedText(p, Rect(156, 189, 431, 300), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                 platform::ToQString(body));
            }
            break;
        }
        case PageNote: {
            // Centred on x = 312: a date 100 pixels wide gets the rect from 261, 102 pixels wide.
            std::string today = platform::COleDateTime::GetCurrentTime().Format("%A, %d.%m.%y");
            QString text = platform::ToQString(today);
            int width = p.fontMetrics().horizontalAdvance(text);
            p.setPen(Qt::black);
            p.drawText(QRect(312 - width / 2 - 1, 155, width + 2, p.fontMetrics().height()), Qt::AlignCenter, text);
            // The blinking picture is drawn only on blink_'s on phase; BlinkStep toggles it.
            if (blink_) PagePicture(161).Draw(&p, 378, 310);
            break;
        }
        case PageBirthdayList: {
            // The two pictures sit at the same places that SelectionChanged repaints.
            if (noSelection_)
                PagePicture(171).Draw(&p, 293, 308);
            else
                PagePicture(172).Draw(&p, 263, 303);
            QFont font = p.font();
            font.setBold(true);
            // save and restore keep the bold font and green pen off the hover pictures drawn after
            // the switch.
            p.save();
            p.setFont(font);
            p.setPen(QColor(0, 102, 39));
            p.drawText(kNewBirthdayLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       platform::ToQString(app::Tr("+ New birthday")));
            p.restore();
            if (blink_) PagePicture(161).Draw(&p, 380, 310);
            break;
        }
        case PageBirthdayEdit:
            if (blink_) PagePicture(161).Draw(&p, 380, 310);
            break;
        default: break;
    }
    // Hover pictures stay on top while their hotspot is hovered.
    for (const auto& h : hotspots_)
        if (h->hovered && h->picture) h->picture->Draw(&p, h->pictureRect.x(), h->pictureRect.y());
}

bool CBoardView::HoverTest(const QPoint& pt) {
    bool any = false;
    for (auto& h : hotspots_) {
        // A greyed hotspot counts as not hovered, so its picture goes away while the selection is
        // empty.
        bool hit = h->region.contains(pt) && (h->pageMask & page_) && !h->IsDisabled();
        if (hit) {
            any = true;
            if (!h->hovered) {
                h->hovered = true;
                // Only a picture that exists needs repainting; a hotspot without one just marks
                // itself hovered.
                if (HoverPictureReady(*h)) host_.InvalidateRect(h->pictureRect);
            }
        } else if (h->hovered) {
            h->hovered = false;
            if (h->picture) host_.InvalidateRect(h->pictureRect);
        }
    }
    return any;
}

bool CBoardView::ClickTest(const QPoint& pt) {
    for (auto& h : hotspots_) {
        // A greyed hotspot still matches here, so the click stops at it instead of reaching a
        // hotspot further down the table.
        if (h->region.contains(pt) && (h->pageMask & page_)) {
            // A greyed button takes the click and does nothing.
            if (!h->IsDisabled()) RunCommand(h->command);
            return true;
        }
    }
    return false;
}

bool CBoardView::IsHotspot(const QPoint& pt) const {
    for (const auto& h : hotspots_)
        if (h->region.contains(pt) && (h->pageMask & page_)) return true;
    return false;
}

void CBoardView::RunCommand(int code) {
    // Recorded before the switch, even for a code that does nothing.
    lastCommand_ = code;
    switch (code) {
        case CmdWebPage: host_.SendBoardCommand(ID_WEBPAGE); break;
        case CmdTray: host_.SendBoardCommand(ID_TRAY); break;
        case CmdAbout: host_.SendBoardCommand(ID_ABOUT); break;
        case CmdSendToFriend: host_.SendBoardCommand(ID_SEND_TO_FRIEND); break;
        case CmdPuzzle: host_.SendBoardCommand(ID_PUZZLE); break;
        case CmdHomeSaving:
        case CmdHome:
        case CmdHomeFromNote: EnterHome(); break;
        case CmdBirthdayList: EnterBirthdayList(); break;
        case CmdHoroscopeNow: partners_.horoscope.UpdateHoroscopeNow(); break;
        case CmdSignChoice: EnterSignChoice(); break;
        case CmdNewNote:
            EnterNote();
            // The blink starts after the page change, because leaving the previous page may stop
            // it.
            StartBlink();
            break;
        case CmdNewBirthday: EnterBirthdayEdit(0); break;
        case CmdBirthdaysBlinking:
            // Started before the list page is entered; leaving the list stops it unless the next
            // page is the birthday editor.
            StartBlink();
            EnterBirthdayList();
            break;
        case CmdSaveBirthday:
            // A save that fails keeps the editor open.
            if (partners_.birthdays.SaveFromEditor()) EnterBirthdayList();
            break;
        case CmdEditBirthday:
            EnterBirthdayEdit(partners_.birthdays.SelectedBirthdayIndex());
            StartBlink();
            break;
        case CmdDeleteBirthday:
            // Deleting needs a selected birthday; the greyed hotspot already refuses the click,
            // and this check guards direct calls.
            if (!noSelection_) partners_.birthdays.DeleteSelectedBirthday();
            break;
        default:
            if (code >= CmdFirstSign && code <= CmdLastSign) EnterHoroscope(code);
            break;
    }
}

void CBoardView::LeavePage(BoardPage next) {
    // Tidies up the page being left, using page_ as it still is; next decides only whether the
    // list's blink goes on into the editor.
    switch (page_) {
        case PageSignChoice: StopBlink(); break;
        case PageNote:
            partners_.note.StoreEditedNote();
            host_.ShowControl(IDC_ENTRY_TEXT, false);
            StopBlink();
            break;
        case PageBirthdayList:
            host_.ShowControl(IDC_BIRTHDAY_LIST, false);
            if (next != PageBirthdayEdit) StopBlink();
            break;
        case PageBirthdayEdit:
            for (int id : {IDC_DAY, IDC_MONTH, IDC_YEAR, IDC_REMINDER_PERIOD, IDC_NAME, IDC_ENTRY_TEXT})
                host_.ShowControl(id, false);
            // The note page shares the comment field and shows no hint in it.
            if (auto* edit = dynamic_cast<EntryEdit*>(host_.Control(IDC_ENTRY_TEXT))) edit->setPlaceholderText({});
            break;
        default: break;
    }
}

void CBoardView::ChangePage(BoardPage page) {
    // Choosing the page already shown skips the cleanup and only redraws.
    if (page != page_) {
        LeavePage(page);
        page_ = page;
        // The new page starts without hover pictures until the mouse moves again.
        for (auto& h : hotspots_) h->hovered = false;
        host_.ReapplyRegion();
    }
    host_.RedrawNow();
}

bool CBoardView::EnterHome() {
    // Leaving the birthday editor saves it first; a failed save keeps the user there.
    if (page_ == PageBirthdayEdit && !partners_.birthdays.SaveFromEditor()) return false;
    if (!LoadBackground(kHomePicture)) return false;
    ChangePage(PageHome);
    return true;
}

bool CBoardView::EnterSignChoice() {
    if (!LoadBackground(113)) return false;
    ChangePage(PageSignChoice);
    return true;
}

bool CBoardView::EnterHoroscope(int code) {
    // Set before the background loads, and set even when that load fails.
    host_.SetBoardTimer(TIMER_HOROSCOPE_REFRESH, 10);
    if (!LoadBackground(162)) return false;
    signCode_ = code;
    signPicture_.Free();
    // The first sign uses its own picture id; every other sign uses kSignPictureBase + code.
    int pictureId = code == CmdFirstSign ? kFirstSignPicture : kSignPictureBase + code;
    LoadPicture(pictureId, signPicture_);
    ChangePage(PageHoroscope);
    return true;
}

bool CBoardView::EnterBirthdayList() {
    if (!LoadBackground(170)) return false;
    host_.ShowControl(IDC_BIRTHDAY_LIST, true);
    partners_.birthdays.FillBirthdayList();
    ChangePage(PageBirthdayList);
    return true;
}

bool CBoardView::EnterNote() {
    // The note and the birthday editor share one entry field; the note page sets its size, limit
    // and accessible name each time and starts it empty.
    if (auto* edit = dynamic_cast<EntryEdit*>(host_.Control(IDC_ENTRY_TEXT))) {
        edit->setGeometry(257, 191, 107, 85);
        edit->SetLimit(110);
        edit->clear();
        edit->setAccessibleName(QString::fromStdString(EntryTextName(PageNote)));
    }
    if (!LoadBackground(112)) return false;
    ChangePage(PageNote);
    // Shown only after ChangePage, because leaving the birthday editor hides that same field.
    host_.ShowControl(IDC_ENTRY_TEXT, true);
    // The user came to write: typing goes straight into the note.
    if (QWidget* edit = host_.Control(IDC_ENTRY_TEXT)) edit->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CBoardView::EnterBirthdayEdit(int index) {
    // The field keeps whatever text it has; OpenBirthdayEditor fills the editor for the given
    // birthday.
    if (auto* edit = dynamic_cast<EntryEdit*>(host_.Control(IDC_ENTRY_TEXT))) {
        edit->SetLimit(110);
        edit->setAccessibleName(QString::fromStdString(EntryTextName(PageBirthdayEdit)));
    }
    for (int id : {IDC_DAY, IDC_MONTH, IDC_YEAR, IDC_REMINDER_PERIOD, IDC_NAME}) host_.ShowControl(id, true);
    if (QWidget* edit = host_.Control(IDC_ENTRY_TEXT)) edit->setGeometry(303, 191, 112, 85);
    editIndex_ = index;
    partners_.birthdays.OpenBirthdayEditor(index);
    if (!LoadBackground(114)) return false;
    ChangePage(PageBirthdayEdit);
    // As for the note, the shared field is shown after ChangePage, whose LeavePage could hide it.
    host_.ShowControl(IDC_ENTRY_TEXT, true);
    return true;
}

void CBoardView::SelectionChanged(bool none) {
    SetNoSelection(none);
    // The same places where Paint draws pictures 171 and 172.
    host_.InvalidateRect(Rect(293, 308, 371, 318));
    host_.InvalidateRect(Rect(263, 303, 286, 332));
}

void CBoardView::StartBlink() {
    // Every 500 ms BlinkStep repaints the save arrow's area.
    host_.SetBoardTimer(TIMER_BLINK, 500,
                        [this](platform::HWND, platform::UINT, platform::UINT_PTR, platform::DWORD) { BlinkStep(); });
}

void CBoardView::StopBlink() {
    host_.KillBoardTimer(TIMER_BLINK);
    blink_ = false;
    host_.InvalidateRect(kBlinkArea);
}

void CBoardView::BlinkStep() {
    // The repaint is only queued, so the paint that follows already sees the toggled flag.
    host_.InvalidateRect(kBlinkArea);
    blink_ = !blink_;
}

void CBoardView::SetStatusText(const std::string& text) {
    status_ = text;
    statusTimerRunning_ = false;
    // The old text's timer is killed so that it cannot clear the new text early; the timer for the
    // new text starts on its first paint.
    host_.KillBoardTimer(TIMER_STATUS);
    host_.InvalidateRect(kStatusLine);
}

void CBoardView::ClearStatusText() {
    // Killed here as well, so a text that is cleared early leaves no timer behind to fire later.
    host_.KillBoardTimer(TIMER_STATUS);
    statusTimerRunning_ = false;
    status_.clear();
    host_.InvalidateRect(kStatusLine);
}

void CBoardView::SetHoroscope(const std::array<std::string, 12>& signTexts, const std::string& dateText) {
    // Only stores the texts; the page shows them on its next paint.
    signTexts_ = signTexts;
    dateText_ = dateText;
}

}  // namespace board
