#pragma once
// A small picture button with three looks: normal, pressed, and mouse over.
#include <QAbstractButton>
#include <QImage>

class QPainter;

namespace skin {

class CHoverBitmapButton : public QAbstractButton {
public:
    enum State { kNormal = 0, kPressed = 1, kHover = 2 };

    explicit CHoverBitmapButton(QWidget* parent = nullptr);

    // BITMAP resource ids; the normal one is required, the others may be 0. The fourth is
    // loaded but shown in no state. False when a picture cannot be loaded (the pictures
    // loaded before the failure stay). On success the button takes the normal picture's size.
    bool LoadBitmaps(int normalId, int pressedId = 0, int hoverId = 0, int fourthId = 0);
    // The same with pictures at hand; a null normal picture fails.
    bool SetBitmaps(const QImage& normal, const QImage& pressed = {}, const QImage& hover = {},
                    const QImage& fourth = {});

    // Stores the state and enables the button; returns the previous check state
    // (0 unchecked, 1 checked, 2 indeterminate), which follows the state.
    int SetState(int state);
    int State() const { return state_; }
    bool IsTracking() const { return tracking_; }

    QSize sizeHint() const override;

    // Draws a button picture into place as the button draws it: from its 2× variant on a
    // dense screen, copied from its top left and never stretched.
    static void DrawPicture(QPainter& p, const QRect& place, const QImage& picture, const QImage& fine,
                            qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage normal_;
    QImage pressed_;
    QImage hover_;
    QImage fourth_;
    // The same pictures at 2× for dense screens (null where a resource has none).
    QImage fineNormal_;
    QImage finePressed_;
    QImage fineHover_;
    bool keyboardFocus_ = false;  // the focus came with Tab: the mark shows
    int state_ = kNormal;
    int checkState_ = 0;
    bool tracking_ = false;
};

}  // namespace skin
