/*
 * Draws and runs a popup menu in a child popup window. Load resets the items, fonts and image
 * strip, AddItem appends items, and Show lays them out, places the window on screen and opens it.
 * SkinMenuWindow passes its paint, mouse and key events back to the CSkinMenu that owns it. Every
 * way of closing goes through Choose and then OnDestroyed, which posts the chosen command unless
 * the menu is modal. The window is detached before it is deleted, and is only deleted once control
 * has returned to the event loop, so neither side calls into the other after it is gone.
 */
#include "skin/SkinMenu.h"

#include "app/WindowPosition.h"
#include "platform/TextCodec.h"
#include "platform/ui/MessageTarget.h"
#include "skin/SkinBitmap.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace skin {

// Forwards each event to its menu until Detach clears menu_; after that it only paints its default
// background and ignores input.
class SkinMenuWindow : public QWidget {
public:
    // A popup: it opens where it is placed, takes the mouse and the keys while it is open
    // and sees a click outside it, on X11 and Wayland alike, without grabs of our own.
    SkinMenuWindow(CSkinMenu* menu, QWidget* owner)
        : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
          menu_(menu) {
        // The popup is tagged with the menu's window class name so it can be found by object name.
        setObjectName(CSkinMenu::kWindowClass);
        // Paint fills the whole rectangle itself, so the system background would only be painted
        // over.
        setAttribute(Qt::WA_NoSystemBackground);
        // A click outside closes the menu and goes nowhere else.
        setAttribute(Qt::WA_NoMouseReplay);
        // Without tracking, mouse moves would arrive only while a button is held, and the
        // highlight would not follow the mouse.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::ArrowCursor);
    }
    // Reached while still attached only when something else deletes the window, such as its owner;
    // the menu then resets its state. Choose and the menu's destructor detach the window first, so
    // this call is skipped in those cases.
    ~SkinMenuWindow() override {
        if (menu_) menu_->OnDestroyed();
    }
    void Detach() { menu_ = nullptr; }
    CSkinMenu* Menu() const { return menu_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (menu_) menu_->Paint(this);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (menu_) menu_->MouseMove(e->position().toPoint(), e->globalPosition().toPoint());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (menu_) menu_->MousePress(e->button(), e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (menu_) menu_->MouseRelease(e->button(), e->position().toPoint());
    }
    // A second click inside the double-click interval is treated as another press, so it can still
    // close the menu when it lands outside.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void keyPressEvent(QKeyEvent* e) override {
        if (!menu_) return;
        // Navigation keys come first; any other key that produces text is tried as an '&'
        // accelerator.
        if (menu_->Key(e->key())) return;
        if (!e->text().isEmpty()) menu_->ChooseByCharacter(e->text());
    }
    // Closed from outside (the desktop dismissed the popup): closed without a command.
    void hideEvent(QHideEvent* e) override {
        QWidget::hideEvent(e);
        // Choose detaches before hiding, so this runs only when the popup is hidden by something
        // other than the menu.
        if (menu_) menu_->Close();
    }

private:
    CSkinMenu* menu_;
};

namespace {

// Reads the application palette and converts the colour to COLORREF so it can go straight into the
// menu's colour fields.
COLORREF PaletteColour(QPalette::ColorGroup group, QPalette::ColorRole role) {
    return FromQColor(QApplication::palette().color(group, role));
}

// The strip as 176 x 15 pixels, the grey shades of the 3D look in the desktop's colours,
// and magenta keyed out.
// At scale 2 the strip drawn for dense screens; one of another size is not used.
QImage PrepareStrip(const QImage& source, COLORREF key, int scale = 1) {
    // A null source gives a null strip, and Paint then draws no pictures.
    if (source.isNull()) return {};
    QImage strip = source.convertToFormat(QImage::Format_ARGB32);
    // A 2× strip must be exactly 352 × 30 or it is dropped. A 1× strip of any other size is
    // stretched to 176 × 15, which is eleven 16-pixel pictures.
    if (scale != 1 && strip.size() != QSize(176, 15) * scale) return {};
    if (scale == 1 && strip.size() != QSize(176, 15)) strip = strip.scaled(176, 15);
    const QPalette pal = QApplication::palette();
    const QRgb face = pal.color(QPalette::Button).rgb(), shadow = pal.color(QPalette::Dark).rgb(),
               light = pal.color(QPalette::Light).rgb();
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < strip.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            // Alpha is forced to opaque before comparing, so a pixel matches the key or a grey
            // shade by its RGB value alone.
            QRgb c = line[x] | 0xFF000000u;
            if (c == keyRgb)
                line[x] = 0;
            else if (c == qRgb(192, 192, 192))
                line[x] = face;
            else if (c == qRgb(128, 128, 128))
                line[x] = shadow;
            else if (c == qRgb(223, 223, 223))
                line[x] = light;
        }
    }
    return strip;
}

}  // namespace

// Every colour starts from the active application palette; the Set…Colour methods can replace some
// of them afterwards.
CSkinMenu::CSkinMenu()
    : frame_(PaletteColour(QPalette::Active, QPalette::WindowText)),
      background_(PaletteColour(QPalette::Active, QPalette::Window)),
      text_(PaletteColour(QPalette::Active, QPalette::WindowText)),
      disabledText_(PaletteColour(QPalette::Disabled, QPalette::WindowText)),
      highlightText_(PaletteColour(QPalette::Active, QPalette::HighlightedText)),
      highlightBackground_(PaletteColour(QPalette::Active, QPalette::Highlight)),
      light_(PaletteColour(QPalette::Active, QPalette::Light)),
      shadow_(PaletteColour(QPalette::Active, QPalette::Dark)) {}

CSkinMenu::~CSkinMenu() {
    if (window_) {
        // The window may be inside one of its own handlers: it goes later, without us.
        window_->Detach();
        // Hiding here runs the window's hideEvent while it is already detached, so nothing calls
        // back into this half-destroyed object.
        window_->hide();
        window_->deleteLater();
    }
}

QWidget* CSkinMenu::Window() const { return window_.data(); }

void CSkinMenu::SetFont(const QFont& font) {
    givenFont_ = font;
    fontGiven_ = true;
}

void CSkinMenu::Load(int stripId) {
    Close();
    stripId_ = stripId;
    items_.clear();
    MakeFonts();
    // The fine strip comes from the same resource id at scale 2; if either load fails, that strip
    // is simply null.
    strip_ = stripId >= 0 ? PrepareStrip(LoadBitmapResource(stripId), transparentKey_) : QImage();
    fineStrip_ = stripId >= 0 ? PrepareStrip(LoadBitmapResource(stripId, 2), transparentKey_, 2) : QImage();
}

void CSkinMenu::Load(const QImage& strip) {
    Close();
    // No resource id applies here, and no 2× strip exists, so a held strip is always drawn at 1×.
    stripId_ = -1;
    items_.clear();
    MakeFonts();
    strip_ = PrepareStrip(strip, transparentKey_);
    fineStrip_ = QImage();
}

void CSkinMenu::MakeFonts() {
    // A font from SetFont wins over the own face settings, and those win over the application
    // font. Only the first two branches make a bold copy.
    if (fontGiven_) {
        normalFont_ = givenFont_;
        boldFont_ = givenFont_;
        boldFont_.setWeight(QFont::Bold);
    } else if (ownFont_) {
        QFont own(QString::fromStdString(faceName_));
        QScreen* screen = QGuiApplication::primaryScreen();
        double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        // The point size is converted to pixels at the primary screen's logical DPI. For example,
        // 8 pt at 96 dpi gives 8 × 96 / 72 = 10.67, which rounds to 11 px, and the result is never
        // less than 1.
        own.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize_ * dpi / 72.0))));
        own.setWeight(QFont::Normal);
        normalFont_ = own;
        boldFont_ = own;
        boldFont_.setWeight(QFont::Bold);
    } else {
        normalFont_ = QApplication::font();
        boldFont_ = QApplication::font();
    }
    normalHeight_ = QFontMetrics(normalFont_).height();
    boldHeight_ = QFontMetrics(boldFont_).height();
}

void CSkinMenu::AddItem(unsigned flags, const std::string& text, unsigned command, int image, COLORREF highlight) {
    Item item;
    item.flags = flags;
    item.text = text;
    item.command = command;
    item.image = image;
    item.highlight = highlight;
    // Top and height stay 0 until Layout runs, which Show does on each opening.
    items_.push_back(std::move(item));
}

void CSkinMenu::Layout() {
    // Items start below the 3-pixel frame and raised edge. For example, a text item, a separator
    // and another text item get tops 3, 20 and 25, y ends at 42, and the menu is 44 high.
    int y = 3;
    int widest = 0;
    QFontMetrics normal(normalFont_), bold(boldFont_);
    for (Item& item : items_) {
        item.top = y;
        if (item.flags & kSeparator) {
            item.height = kSeparatorHeight;
        } else {
            item.height = kTextItemHeight;
            const QFontMetrics& fm = (item.flags & kBold) ? bold : normal;
            // Text is measured with mnemonics shown, so an '&' adds no width.
            widest = std::max(widest, fm.size(Qt::TextShowMnemonic, platform::ToQString(item.text)).width());
        }
        y += item.height;
    }
    // The 42 extra pixels hold the picture column, the text margin and the frame on both sides.
    width_ = widest + 42;
    height_ = y + 2;
}

QPoint CSkinMenu::Place(int x, int y) const {
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    QRect area;
    // On a secondary screen the whole screen is the limit, and the menu is pushed inside it. On
    // the primary screen, or outside every screen, the work area is used instead, and only the
    // right and bottom edges are checked.
    if (screen && screen != QGuiApplication::primaryScreen()) {
        area = screen->geometry();
        x = std::clamp(x, area.left(), std::max(area.left(), area.left() + area.width() - width_));
        y = std::clamp(y, area.top(), std::max(area.top(), area.top() + area.height() - height_));
        return QPoint(x, y);
    }
    area = app::PrimaryWorkArea();
    const int right = area.x() + area.width(), bottom = area.y() + area.height();
    if (x + width_ > right) x = std::max(0, right - width_);
    if (y + height_ > bottom) y = std::max(0, bottom - height_);
    return QPoint(x, y);
}

int CSkinMenu::Show(int x, int y, QWidget* owner, bool modal, bool withoutCapture, platform::HWND resultWindow) {
    Close();
    Layout();
    const QPoint place = Place(x, y);
    owner_ = owner;
    modal_ = modal;
    chosen_ = 0;
    highlighted_ = -1;
    // Each Show builds a new window; Close above has already discarded any previous one.
    window_ = new SkinMenuWindow(this, owner);
    window_->setGeometry(place.x(), place.y(), width_, height_);
    SetVisibleStyle(window_, true);
    effects_.OpenWindow(window_, CWndSpecialFX::OW_SHOW, 0, true, false, false, 200, 10, 245);
    // window_ is a QPointer, so it becomes null if the window was deleted while the opening effect
    // ran; the menu then stays closed.
    if (!window_) return 0;
    window_->setFocus();
    const Qt::MouseButtons down = QGuiApplication::mouseButtons();
    // A button still held from the click that opened the menu would otherwise choose an item when
    // it is released. Its first release is swallowed instead.
    ignoreLeftUp_ = down.testFlag(Qt::LeftButton);
    ignoreRightUp_ = down.testFlag(Qt::RightButton);
    // As a popup the window has the mouse and the keys while it is open either way.
    tracking_ = withoutCapture ? kShownWithoutCapture : kShownWithCapture;
    resultWindow_ = resultWindow;
    if (resultWindow_ == platform::kNoWindow)
        if (auto* target = dynamic_cast<platform::MessageTarget*>(owner)) resultWindow_ = target->GetSafeHwnd();
    return 0;
}

void CSkinMenu::Close() {
    if (window_) Choose(0);
}

void CSkinMenu::Choose(unsigned command) {
    // chosen_ is stored before OnDestroyed runs, because that is where it is posted; a modal
    // caller reads it afterwards from ChosenCommand.
    chosen_ = command;
    if (!window_) return;
    // Called from the window's own mouse and key handlers: the window is hidden now and
    // deleted once its handler has returned, never inside it.
    SkinMenuWindow* window = window_;
    // Detaching first keeps hideEvent and the window's destructor from calling Close or
    // OnDestroyed a second time.
    window->Detach();
    window->hide();
    window->deleteLater();
    OnDestroyed();
}

void CSkinMenu::OnDestroyed() {
    tracking_ = kIdle;
    window_ = nullptr;
    highlighted_ = -1;
    // Nothing is posted for 0, which is what Close and Escape pass, or while suppressResult_ is
    // set.
    if (!modal_ && chosen_ != 0 && !suppressResult_)
        platform::PostMessage(resultWindow_, platform::WM_COMMAND, chosen_, 0);
}

bool CSkinMenu::Inside(const QPoint& p) const {
    // The top and left 3 pixels of frame and edge count as outside; the right and bottom edges do
    // not.
    return window_ && p.x() >= 3 && p.y() >= 3 && p.x() < window_->width() && p.y() < window_->height();
}

int CSkinMenu::HitTest(const QPoint& p) const {
    if (!Inside(p)) return -1;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        // Only rows strictly between an item's top and its next item's top match, so the top row
        // of each item hits nothing.
        if (p.y() > item.top && p.y() < item.top + item.height) {
            // The mouse can still highlight greyed items; only separators and kNotSelectable items
            // are refused.
            if (item.flags & (kSeparator | kNotSelectable)) return -1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CSkinMenu::Highlight(int index) {
    if (index == highlighted_) return;
    highlighted_ = index;
    // repaint draws at once rather than queueing an update, so the highlight follows the mouse
    // without lag.
    if (window_) window_->repaint();
}

void CSkinMenu::MouseMove(const QPoint& p, const QPoint&) {
    if (!window_) return;
    Highlight(HitTest(p));
}

void CSkinMenu::MousePress(Qt::MouseButton button, const QPoint& p) {
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    if (!window_) return;
    // A press inside does nothing here; the item is chosen on release. A press outside the inner
    // area closes the menu.
    if (p.x() < 3 || p.y() < 3 || p.x() >= window_->width() || p.y() >= window_->height()) Choose(0);
}

void CSkinMenu::MouseRelease(Qt::MouseButton button, const QPoint& p) {
    // Only the left and right buttons are handled; each has its own flag to swallow the release of
    // the click that opened the menu.
    bool* ignore = button == Qt::LeftButton ? &ignoreLeftUp_ : button == Qt::RightButton ? &ignoreRightUp_ : nullptr;
    if (!ignore) return;
    if (*ignore) {
        *ignore = false;
        return;
    }
    if (!Inside(p) || highlighted_ < 0) return;
    unsigned command = items_[static_cast<std::size_t>(highlighted_)].command;
    // A command of 0 keeps the menu open, so an item without a command can be highlighted but not
    // chosen.
    if (command != 0) Choose(command);
}

bool CSkinMenu::Selectable(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size()) &&
           !(items_[static_cast<std::size_t>(index)].flags & (kSeparator | kNotSelectable | kGrey));
}

bool CSkinMenu::Key(int key) {
    const int count = static_cast<int>(items_.size());
    switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            // The next selectable item in that direction, round the ends.
            const int step = key == Qt::Key_Down ? 1 : -1;
            int index = highlighted_;
            for (int tries = 0; tries < count; ++tries) {
                // With no highlight, Down starts at the first item and Up at the last; otherwise
                // the index wraps round. For example, with 4 items, Down from 3 gives (3 + 1 + 4)
                // % 4 = 0. After count tries with nothing selectable, the highlight stays as it
                // was.
                index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
                if (Selectable(index)) {
                    Highlight(index);
                    break;
                }
            }
            return true;
        }
        case Qt::Key_Home:
        case Qt::Key_End: {
            for (int i = 0; i < count; ++i) {
                const int index = key == Qt::Key_Home ? i : count - 1 - i;
                if (Selectable(index)) {
                    Highlight(index);
                    break;
                }
            }
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (Selectable(highlighted_) && items_[static_cast<std::size_t>(highlighted_)].command != 0)
                Choose(items_[static_cast<std::size_t>(highlighted_)].command);
            return true;
        case Qt::Key_Escape: Choose(0); return true;
        default: return false;
    }
}

bool CSkinMenu::ChooseByCharacter(const QString& character) {
    const QString wanted = character.toLower();
    for (const Item& item : items_) {
        if (item.flags & (kSeparator | kNotSelectable | kGrey)) continue;
        const QString text = platform::ToQString(item.text);
        // Every '&' followed by a character is checked, case-insensitively. A matching item whose
        // command is 0 closes the menu without a command.
        for (qsizetype at = text.indexOf('&'); at >= 0 && at + 1 < text.size(); at = text.indexOf('&', at + 1)) {
            if (QString(text[at + 1]).toLower() == wanted) {
                Choose(item.command);
                return true;
            }
        }
    }
    return false;
}

void CSkinMenu::Paint(QWidget* window) {
    QPainter p(window);
    const int w = window->width(), h = window->height();
    const QColor light = ToQColor(light_), shadow = ToQColor(shadow_), back = ToQColor(background_);
    // Background, frame and the raised edge.
    p.fillRect(0, 0, w, h, back);
    p.setPen(ToQColor(frame_));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(light);
    p.drawLine(1, 1, w - 2, 1);
    p.drawLine(1, 1, 1, h - 2);
    p.setPen(shadow);
    p.drawLine(w - 2, 1, w - 2, h - 2);
    p.drawLine(1, h - 2, w - 2, h - 2);

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const int y = item.top;
        if (item.flags & kSeparator) {
            p.setPen(shadow);
            p.drawLine(3, y + 1, w - 3, y + 1);
            p.setPen(light);
            p.drawLine(3, y + 2, w - 3, y + 2);
            continue;
        }
        const bool lit = static_cast<int>(i) == highlighted_;
        int barX = 3;
        // A picture gets an 18 × 17 cell from x 3 to 20, raised while the item is lit and drawn in
        // the background colour otherwise. The bar then starts at 21 instead of 3.
        if (item.image >= 0) {
            p.setPen(lit ? light : back);
            p.drawLine(3, y, 20, y);
            p.drawLine(3, y, 3, y + 16);
            p.setPen(lit ? shadow : back);
            p.drawLine(20, y, 20, y + 16);
            p.drawLine(3, y + 16, 20, y + 16);
            if (!fineStrip_.isNull() && window->devicePixelRatioF() > 1.0) {
                p.save();
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                // The fine strip is used only on screens with a device pixel ratio above 1. Its
                // source cell is twice the size, so picture 3 is taken from x 96, 32 × 30, and
                // drawn into the 16 × 15 cell.
                p.drawImage(QRectF(4, y + 1, kImageWidth, kImageHeight), fineStrip_,
                            QRectF(item.image * kImageWidth * 2, 0, kImageWidth * 2, kImageHeight * 2));
                p.restore();
            } else if (!strip_.isNull()) {
                p.drawImage(QPoint(4, y + 1), strip_, QRect(item.image * kImageWidth, 0, kImageWidth, kImageHeight));
            }
            barX = 21;
        }
        QColor bar = back;
        // An item's own non-zero highlight colour overrides the menu's highlight background.
        if (lit) bar = item.highlight != 0 ? ToQColor(item.highlight) : ToQColor(highlightBackground_);
        p.fillRect(QRect(barX, y, w - 2 - barX, kTextItemHeight), bar);
        p.setFont((item.flags & kBold) ? boldFont_ : normalFont_);
        p.setPen(ToQColor(lit ? highlightText_ : (item.flags & kGrey) ? disabledText_ : text_));
        p.drawText(QRect(23, y, w - 23, kTextItemHeight),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip,
                   platform::ToQString(item.text));
    }
}

}  // namespace skin
