#pragma once
// A flat push button drawn by itself: a thin raised border while the mouse is over it, a
// sunken one while pressed, an embossed caption when disabled, and a 16 × 16 icon left of
// the caption (or centred without one).
#include "skin/ColorRef.h"

#include <QIcon>
#include <QPushButton>

namespace skin {

class CSkinButton : public QPushButton {
public:
    static constexpr int kNoRestIcon = 0;
    static constexpr int kGreyRestIcon = -2;

    explicit CSkinButton(const QString& text = QString(), QWidget* parent = nullptr);

    // Icons from the program's ICON resources; the rest icon may be none (the hover icon
    // always) or a grey copy of the hover icon.
    void SetIcon(int hoverIconId, int restIconId);
    void SetIcons(const QImage& hover, const QImage& rest);
    void SetFlat(bool flat);
    void SetDrawBorder(bool draw);
    void SetDrawFocusRect(bool draw) { drawFocusRect_ = draw; }
    // Transparent: the face is whatever the parent paints under the button, in every state.
    void SetTransparent(bool transparent);
    bool Transparent() const { return transparent_; }
    // Checkbox mode: a click toggles the check, and a checked button stays sunken.
    void SetCheckBox(bool checkBox);
    bool CheckBox() const { return isCheckable(); }
    // 1 and 2 mean checked, as a check box's states do.
    void SetCheck(int state);
    int GetCheck() const { return isCheckable() && isChecked() ? 1 : 0; }
    // Hover shows only while the program has an active window (the default).
    void SetActiveOnlyHover(bool activeOnly) { activeOnlyHover_ = activeOnly; }
    void SetColours(COLORREF hoverBack, COLORREF hoverText, COLORREF restBack, COLORREF restText, COLORREF focusBack,
                    COLORREF focusText);

    bool Hovered() const { return hovered_; }
    // Every pixel that is not black becomes grey of the same brightness.
    static QImage GreyCopy(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetHovered(bool hovered);

    bool flat_ = true;
    bool transparent_ = false;
    bool hovered_ = false;
    bool drawBorder_ = true;
    bool drawFocusRect_ = false;
    bool activeOnlyHover_ = true;
    QColor hoverBack_, hoverText_, restBack_, restText_, focusBack_, focusText_;
    QImage hoverIcon_;
    QImage restIcon_;
};

}  // namespace skin
