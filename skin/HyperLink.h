#pragma once
// A text label turned into a web link: underlined text in a link colour, a hand cursor,
// a tooltip with the address, and a click that opens the address on its own thread.
#include "skin/ColorRef.h"

#include <QCursor>
#include <QLabel>
#include <string>

namespace skin {

class CHyperLink : public QLabel {
public:
    enum Option : unsigned {
        kUnderline = 1,
        kHoverColour = 2,
        kResizeToFit = 4,
        kOpenOnButtonDown = 8,
        kTakeFocus = 16,
        kNoHandCursor = 32,
        kNoActiveColour = 64,
    };
    static constexpr unsigned kDefaultOptions = kUnderline | kResizeToFit | kTakeFocus;
    static constexpr COLORREF kSystemHighlight = 0xFFFFFFFFu;

    explicit CHyperLink(QWidget* parent = nullptr, unsigned options = kDefaultOptions);

    // Takes the label over once its text, font and place are set: the address defaults to
    // the text (or the text to the address), the font gets its underline, the size fits
    // the text, and the cursor and tooltip are set. Runs by itself at the first show.
    void SubclassStatic();

    // Process-wide link colours; a hover colour of kSystemHighlight uses the desktop's.
    static void SetColours(COLORREF normal, COLORREF active, COLORREF visited, COLORREF hover = kSystemHighlight);
    // Returns the previous address.
    std::string SetURL(const std::string& url);
    std::string GetURL() const { return url_; }
    void SetFont(const QFont& font);
    // Opens the address (show command 3: maximised) on a worker thread.
    virtual void FollowLink(int showCommand = 3, const std::string& program = {});
    static QCursor GetLinkCursor();

    void SetVisited(bool visited);
    bool IsVisited() const { return visited_; }
    bool IsPressed() const { return pressed_; }
    bool IsHovering() const { return hover_; }
    unsigned Options() const { return options_; }
    void SetOptions(unsigned options) { options_ = options; }
    // The colour the text is drawn in now.
    QColor CurrentColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ResizeToFit();
    void StopHover();

    bool pressed_ = false;
    bool hover_ = false;
    bool visited_ = false;
    bool subclassed_ = false;
    unsigned options_;
    std::string url_;
};

}  // namespace skin
