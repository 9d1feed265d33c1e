#pragma once
// Send to a friend, from the board's command to the end of the send: the dialog, the
// mail's composition, the mail thread, the progress window, and the mailto: fall-back
// when there is no mail system or it did not take the mail. One send at a time.
#include "mail/IMapiThread.h"
#include "mail/ui/ProgressWnd.h"
#include "mail/ui/SendDlg.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace mail {

class Mailer : public QObject {
public:
    // `reportDone` runs on the mail thread with the result; it posts WM_AMIGOLO_DONE to the
    // board, whose handler calls OnDone. `programPath` is the running program's file, taken
    // at start-up; `siteAddress` gives the address for the footer.
    Mailer(QWidget* board, std::function<void(int result)> reportDone, std::string programPath,
           std::function<std::string()> siteAddress);
    ~Mailer() override;

    // The board's command: the dialog, or the fall-back when there is no mail system.
    void SendToFriend();
    // The end of a send, on the user-interface thread: the fall-back on failure. A report
    // of a send that was cancelled meanwhile is ignored.
    void OnDone(int result);
    // Ends the running send at once: packing stops, a mail program already started goes
    // on by itself, nothing falls back. Closing the progress window cancels.
    void Cancel();

    bool Busy() const { return thread_ != nullptr || (dialog_ && dialog_->isVisible()); }
    CSendDlg* Dialog() const { return dialog_; }
    CProgressWnd* Progress() const { return progress_; }
    // Tests shorten the pause after "Done !".
    void SetDoneWait(std::chrono::milliseconds wait) { doneWait_ = wait; }

    // "mailto:?subject=" and the application title, percent-encoded.
    static std::string FallBackAddress();

private:
    class ProgressForwarder;
    void Compose(const CSendDlg& dialog);
    void Finish(int result);
    void FallBack();

    QPointer<QWidget> board_;
    std::function<void(int)> reportDone_;
    std::string programPath_;
    std::function<std::string()> siteAddress_;
    std::unique_ptr<ProgressForwarder> forwarder_;
    std::unique_ptr<CIMapiThread> thread_;
    QPointer<CSendDlg> dialog_;
    QPointer<CProgressWnd> progress_;
    std::chrono::milliseconds doneWait_{500};
};

}  // namespace mail
