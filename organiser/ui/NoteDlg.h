#pragma once
// The window of one organiser entry: a note lies on the desktop below every application
// window, where the user moves it, writes in it and throws it away; a birthday card stays
// hidden until its reminder is due, then comes to the front, sounds, shakes and blinks.
#include "app/LogFont.h"
#include "image/PLDIBSection.h"
#include "organiser/ActionEntry.h"
#include "platform/shell/DesktopWindowFinder.h"
#include "platform/ui/MessageTarget.h"
#include "skin/FaceDrag.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

namespace skin {
class CColourLabel;
class CHoverBitmapButton;
class CHyperLink;
}  // namespace skin

namespace organiser {

class NoteEdit;

class CNoteDlg : public QDialog, public platform::MessageTarget {
public:
    // Controls of the note window.
    static constexpr int IDC_CLOSE = 1007;
    static constexpr int IDC_ECARD = 1008;
    static constexpr int IDC_TEXT = 1009;
    static constexpr int IDC_DATE = 1012;
    // Timers of the alarm, and the quiet store after typing or moving.
    static constexpr platform::UINT_PTR TIMER_SHAKE = 15;
    static constexpr platform::UINT_PTR TIMER_SHAKE_END = 16;
    static constexpr platform::UINT_PTR TIMER_BLINK = 17;
    static constexpr platform::UINT_PTR TIMER_BLINK_END = 18;
    static constexpr platform::UINT_PTR TIMER_AUTOSAVE = 20;
    static constexpr platform::UINT kAutosaveDelayMs = 2000;
    static constexpr int kWaveAlarm = 175;

    struct Hooks {
        // The window has closed for good (the entry was thrown away or dismissed).
        std::function<void(const std::string& key, int kind)> closed;
        // Plays a WAVE resource when the user has the sound on.
        std::function<void(int waveId)> playSound;
    };

    explicit CNoteDlg(Hooks hooks, std::shared_ptr<platform::WindowTree> tree = nullptr);
    ~CNoteDlg() override;

    void Init(const CActionEntry& entry, const std::string& key);
    // Finds the desktop, initialises the window and places it; false when there is no
    // desktop or a picture cannot be decoded (the window then stays hidden). A card is only
    // placed: its native window, controls and pictures wait until it first shows.
    bool CreateOnDesktop();
    bool Created() const { return created_; }
    // Shows a note where it was placed; a birthday card stays hidden until its alarm.
    void ShowOnDesktop();
    // Lifts a card off the desktop above every window, shows it and starts its alarm; a
    // window alarms once in its life.
    void StartAlarm();
    bool AlarmStarted() const { return alarmStarted_; }
    // Puts the text and place back into the entry's store; true also has the store's worker
    // write the file.
    void StoreEntry(bool writeFile);
    // Dismisses a card until next year or deletes a note for good, then closes.
    void CloseEntry();
    // The close button and Escape: a note asks first.
    void OnCancel();
    // The end of the program: stores without writing, then closes without reporting.
    void CloseForShutdown();
    // Goes without storing or reporting anything (its entry was replaced or deleted).
    void Discard();
    // A window whose title area lies on no screen's work area (a monitor unplugged, a
    // smaller resolution) moves inside the nearest one and stores its new place.
    void KeepOnScreen();

    const std::string& Key() const { return key_; }
    const CActionEntry& Entry() const { return entry_; }
    bool IsBirthday() const { return entry_.kind == 1; }
    const std::string& TitleText() const { return titleText_; }
    bool BlinkOn() const { return blinkOn_; }
    // The skin picture the window is drawn on; null before the window is created, and for a
    // card until it first shows.
    const PLDIBSection* Background() const { return background_.get(); }
    // The text area; a note's is made here when nobody has worked in it yet. A card has
    // none (nor other controls) until it first shows.
    NoteEdit* TextEdit() const;
    // Whether the text area exists (a note makes it when the user goes to work in it).
    bool HasTextEdit() const { return edit_ != nullptr; }
    bool HasCloseButton() const { return close_ != nullptr; }
    // A note's controls, made for a screen reader that asks what the note holds.
    void MakeControlsForAssistiveTechnology();
    // A note's date as it shows it; empty for a card, whose label shows it.
    const QString& DateText() const { return dateText_; }
    QRect TextArea() const { return textArea_; }
    QWidget* Control(int id) const;

    // A card shown by anything but its alarm gets its face first, as a desktop item.
    void setVisible(bool visible) override;

protected:
    void OnTimer(platform::UINT_PTR id) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Decodes the background and takes its size; false (with a message) when it cannot.
    bool LoadBackground();
    // The controls, their texts and the window's shape over the background.
    void MakeControls();
    // A note's close button is made when the pointer comes onto the note or a press reaches
    // its place; a card makes it with its face.
    skin::CHoverBitmapButton* MakeCloseButton();
    QRect ClosePlace() const;
    void MakeFace();
    // A card's face, made when it first shows; false when its picture cannot be decoded.
    bool MakeCardFace();
    QPoint Placement() const;
    bool MoveOntoAScreen();
    void SetTexts();
    void ShowTexts();
    void LayOutControls();
    void ScheduleStore();
    void Finish();
    NoteEdit* MakeTextEdit();
    void ForwardMouse(QWidget* target, QMouseEvent* event);

    Hooks hooks_;
    NoteEdit* edit_ = nullptr;
    CActionEntry entry_;
    std::string key_;
    // Shared with every window of the same kind: decoded once per program.
    std::shared_ptr<const PLDIBSection> background_;
    std::shared_ptr<const PLDIBSection> blink_;
    std::string displayText_;
    std::string titleText_;
    QString dateText_;  // a note's, drawn by the window itself
    platform::COleDateTime savedDate_;
    int savedLeft_ = -1;
    int savedTop_ = -1;
    int savedNotify_ = -1;
    bool firstPaint_ = true;
    bool alarmStarted_ = false;
    bool shake_ = false;
    bool blinkOn_ = false;
    platform::DesktopWindowFinder finder_;
    skin::CHyperLink* ecardLink_ = nullptr;
    std::unique_ptr<app::CLogFont> titleFont_;  // a card's name and age
    skin::CColourLabel* date_ = nullptr;
    skin::CHoverBitmapButton* close_ = nullptr;
    skin::CHoverBitmapButton* ecard_ = nullptr;

    // Where the text area lies; a note draws its text there itself until the area is made.
    QRect textArea_;
    QWidget* forwardTo_ = nullptr;  // a press that made the text area or close button goes on to it
    bool faceMade_ = false;         // the controls, the background and the shape
    bool created_ = false;
    bool placed_ = false;  // moves before this are the window's own placement
    bool closing_ = false;
    skin::FaceDrag face_{this};
};

}  // namespace organiser
