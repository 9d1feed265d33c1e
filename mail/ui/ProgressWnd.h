#pragma once
// The small window that shows the steps of a send: "<title> [<percent>%]" as its caption,
// one line of text and a bar. It comes back where the user left it, when that is on screen.
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;

namespace mail {

class CProgressWnd : public QWidget {
public:
    explicit CProgressWnd(const std::string& title);

    // From any thread: on another thread the step is posted to the window's own thread.
    void SetStep(const std::string& text, int percent);
    // At the remembered place when that lies on a screen, otherwise centred over `over`.
    void ShowAt(const QWidget* over);
    // Hides the window, keeps its place and deletes it later.
    void Dismiss();
    // What closing the window does (the send is cancelled); without a handler close is ignored.
    void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    QString StepText() const;
    int Percent() const { return percent_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyStep(const QString& text, int percent);

    QString title_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    int percent_ = 0;
    std::function<void()> closeHandler_;
};

}  // namespace mail
