#pragma once
// Base of the large skinned dialogs (the board and the puzzle window): no caption, no
// frame, the skin's size, optionally above other windows, a place kept in the profile,
// no background erase, and dragged by any point of its face.
#include "platform/ui/MessageTarget.h"
#include "skin/FaceDrag.h"

#include <QDialog>
#include <QPoint>

class QEventLoop;

namespace skin {

class CAmigoloDlg : public QDialog, public platform::MessageTarget {
public:
    explicit CAmigoloDlg(QWidget* parent = nullptr);

    // Runs the dialog initialisation once, then the modal loop (the board's, the program's
    // main loop).
    int exec() override;
    // Runs the dialog initialisation once and shows the dialog modally over its parent
    // without a loop of its own: the call returns at once, and finished() reports the end.
    void open() override;
    // Modeless: initialise and show.
    void Create();
    // Ends the dialog; the destruction handling (position saved) runs first. Asked before
    // or during the initialisation (the end of the session while a start-up message is
    // open), the dialog ends as soon as the initialisation is over, without entering its loop.
    void done(int result) override;

    // Top-most on/off, written as "TopMost" in "CAmigoloDlg".
    void ToggleTopMost();
    bool IsTopMost() const { return topMost_; }

    // The press that hits nothing else: when the mouse then moves with the button held,
    // the window follows (by the system's move where there is one). Its release ends it.
    void StartDrag(const QPoint& clientPoint);
    void EndDrag();

    // Bottom right of the primary work area, 20 pixels from the right and 50 above the bottom.
    static QPoint DefaultPosition(const QSize& skin);

    static constexpr const char* kSection = "CAmigoloDlg";

protected:
    // Derived classes set the skin size first, then call this from their own initialisation.
    virtual bool OnInitDialog();
    // Window destruction: stores the position. Derived classes call it last.
    virtual void OnDestroy();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    int skinWidth_ = -1;
    int skinHeight_ = -1;
    bool topMost_ = true;
    bool dragging_ = false;

private:
    void ApplyTopMost();
    void Initialise();
    bool initialised_ = false;
    bool initialising_ = false;
    bool endAsked_ = false;
    int endResult_ = 0;
    QEventLoop* loop_ = nullptr;
    bool destroyed_ = false;
    FaceDrag face_{this};
};

}  // namespace skin
