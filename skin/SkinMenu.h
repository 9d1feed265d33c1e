#pragma once
// The program's own popup menu: a borderless popup window that draws its items (pictures
// from an image strip, plain or bold text, a coloured highlight bar, grooved separators, a
// raised frame), has the mouse and the keys while it is open, takes '&' accelerator keys
// and posts the chosen item's command to its owner as WM_COMMAND.
#include "platform/Types.h"
#include "skin/ColorRef.h"
#include "skin/WndSpecialFX.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <string>
#include <vector>

class QWidget;

namespace skin {

class SkinMenuWindow;

class CSkinMenu {
public:
    // Item flags.
    enum : unsigned { kSeparator = 1, kNotSelectable = 2, kBold = 4, kGrey = 8 };
    // Tracking states.
    enum : int { kIdle = 0, kShownWithoutCapture = 1, kShownWithCapture = 2 };

    static constexpr int kImageWidth = 16;
    static constexpr int kImageHeight = 15;
    static constexpr int kTextItemHeight = 17;
    static constexpr int kSeparatorHeight = 5;
    static constexpr const char* kWindowClass = "NeroviaMenuClass";

    struct Item {
        int top = 0;
        int height = 0;
        unsigned flags = 0;
        std::string text;  // UTF-8; '&' marks the accelerator
        unsigned command = 0;
        int image = -1;
        COLORREF highlight = 0;  // 0: the menu's highlight background
        void* subMenu = nullptr;
    };

    CSkinMenu();
    ~CSkinMenu();
    CSkinMenu(const CSkinMenu&) = delete;
    CSkinMenu& operator=(const CSkinMenu&) = delete;

    // Normal text in this font, bold text in a 700-weight copy of it.
    void SetFont(const QFont& font);
    // Closes the menu, removes all items and loads the image strip (BITMAP resource; -1
    // none). A missing resource leaves the menu without pictures.
    void Load(int stripId);
    // The same with a strip the caller already holds.
    void Load(const QImage& strip);
    void AddItem(unsigned flags, const std::string& text, unsigned command = 0, int image = -1, COLORREF highlight = 0);

    // Opens the menu with its top-left corner at the screen point and returns 0 at once.
    // The chosen command is posted to `resultWindow`, or to the owner when it is a message
    // target. A modal menu posts nothing: its choice stays in ChosenCommand().
    int Show(int x, int y, QWidget* owner, bool modal = false, bool withoutCapture = false,
             platform::HWND resultWindow = platform::kNoWindow);
    // Closes without a command.
    void Close();

    void SetFrameColour(COLORREF c) { frame_ = c; }
    void SetBackgroundColour(COLORREF c) { background_ = c; }
    void SetTextColour(COLORREF c) { text_ = c; }
    void SetHighlightTextColour(COLORREF c) { highlightText_ = c; }

    const std::vector<Item>& Items() const { return items_; }
    QWidget* Window() const;
    bool IsOpen() const { return Window() != nullptr; }
    int TrackingState() const { return tracking_; }
    int HighlightedIndex() const { return highlighted_; }
    unsigned ChosenCommand() const { return chosen_; }
    int MenuWidth() const { return width_; }
    int MenuHeight() const { return height_; }

private:
    friend class SkinMenuWindow;

    void MakeFonts();
    void Layout();
    QPoint Place(int x, int y) const;
    int HitTest(const QPoint& p) const;
    bool Inside(const QPoint& p) const;
    void Highlight(int index);
    void Choose(unsigned command);
    void OnDestroyed();
    bool ChooseByCharacter(const QString& character);
    // Up and Down move the highlight over the items that can be chosen, Home and End go to
    // the first and last, Enter or Space chooses the highlighted one, Escape closes; false
    // for other keys.
    bool Key(int key);
    bool Selectable(int index) const;

    // Window events.
    void MouseMove(const QPoint& p, const QPoint& global);
    void MousePress(Qt::MouseButton button, const QPoint& p);
    void MouseRelease(Qt::MouseButton button, const QPoint& p);
    void Paint(QWidget* window);

    std::vector<Item> items_;
    int stripId_ = -1;
    std::string faceName_ = "MS Sans Serif";
    int pointSize_ = 8;
    int subItemDelay_ = 400;
    COLORREF frame_, background_, text_, disabledText_, highlightText_, highlightBackground_;
    COLORREF transparentKey_ = RGB(255, 0, 255);
    COLORREF light_, shadow_;
    CWndSpecialFX effects_;
    int tracking_ = kIdle;
    bool ownFont_ = false;
    int width_ = 0;
    int height_ = 0;
    int normalHeight_ = 0;
    int boldHeight_ = 0;
    QPointer<SkinMenuWindow> window_;
    QPointer<QWidget> owner_;
    platform::HWND resultWindow_ = platform::kNoWindow;
    int highlighted_ = -1;
    unsigned chosen_ = 0;
    bool ignoreRightUp_ = false;
    bool ignoreLeftUp_ = false;
    bool modal_ = false;
    bool suppressResult_ = false;
    QFont normalFont_;
    QFont boldFont_;
    QFont givenFont_;
    bool fontGiven_ = false;
    QImage strip_;
    QImage fineStrip_;  // the strip at 2× for dense screens, or null
};

}  // namespace skin
