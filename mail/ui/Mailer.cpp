#include "mail/ui/Mailer.h"

#include "app/AppTitle.h"
#include "app/Translator.h"
#include "mail/MailTexts.h"
#include "mail/ui/ProgressWnd.h"
#include "mail/ui/SendDlg.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/shell/ShellServices.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <filesystem>

namespace mail {

// Hands the request's steps to the progress window; the window outlives every send.
class Mailer::ProgressForwarder : public ProgressSink {
public:
    explicit ProgressForwarder(CProgressWnd* window) : window_(window) {}
    void SetStep(const std::string& text, int percent) override { window_->SetStep(text, percent); }

private:
    CProgressWnd* window_;
};

Mailer::Mailer(QWidget* board, std::function<void(int)> reportDone, std::string programPath,
               std::function<std::string()> siteAddress)
    : board_(board),
      reportDone_(std::move(reportDone)),
      programPath_(std::move(programPath)),
      siteAddress_(std::move(siteAddress)) {}

Mailer::~Mailer() {
    // The thread ends before the window it reports to goes; at shutdown it stops waiting
    // for the mail program rather than holding the program's end.
    if (thread_) thread_->Stop();
    thread_.reset();
    // The windows go the way every window goes: hidden now, deleted from the event loop.
    // Nothing they do after this reaches the mailer.
    if (progress_) {
        progress_->SetCloseHandler(nullptr);
        progress_->hide();
        progress_->deleteLater();
    }
    if (dialog_) {
        QObject::disconnect(dialog_, nullptr, this, nullptr);
        dialog_->hide();
        dialog_->deleteLater();
    }
}

std::string Mailer::FallBackAddress() {
    return "mailto:?subject=" + QUrl::toPercentEncoding(QString::fromUtf8(kAppTitle)).toStdString();
}

void Mailer::SendToFriend() {
    // One send at a time: the command brings back what is already running.
    if (thread_) {
        if (progress_) progress_->raise();
        return;
    }
    if (dialog_ && dialog_->isVisible()) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    std::shared_ptr<platform::MailSystem> mailSystem = platform::MailService();
    if (!mailSystem || !mailSystem->Available()) {
        Finish(kResultFallBack);
        return;
    }
    QWidget* parent = board_ && board_->isVisible() ? board_.data() : nullptr;
    auto* dialog = new CSendDlg(parent, kAppTitle);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!parent) {
        // With the board in the tray there is nothing to centre on but the screen.
        dialog->adjustSize();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        dialog->move(screen.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    dialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result == QDialog::Accepted) Compose(*dialog);
    });
    dialog->open();
}

void Mailer::Compose(const CSendDlg& dialog) {
    const std::string footer = MailFooter(siteAddress_ ? siteAddress_() : std::string());
    if (!progress_) {
        progress_ = new CProgressWnd(app::Tr("Send Amigolo"));
        progress_->SetCloseHandler([this] { Cancel(); });
        forwarder_ = std::make_unique<ProgressForwarder>(progress_);
    }
    progress_->ShowAt(board_);

    auto request = std::make_unique<MailRequest>(platform::MailService(), platform::TempFolder());
    request->SetProgress(forwarder_.get());
    request->Step("Prepare to send mail...", 10);
    for (const std::string& recipient : SplitRecipients(dialog.To())) request->AddRecipient(recipient);
    request->SetOriginator(kOriginator);
    request->SetSubject(dialog.Subject());
    request->SetNoteText(dialog.Text() + footer);
    if (request->TakeError() != MailRequest::kReady) {
        Finish(kResultFallBack);
        return;
    }
    thread_ = std::make_unique<CIMapiThread>(std::move(request));
    thread_->SetProgramFile(programPath_, std::filesystem::path(programPath_).filename().string());
    thread_->SetDoneWait(doneWait_);
    thread_->Start(reportDone_);
}

void Mailer::OnDone(int result) {
    // Cancelled after the thread had reported: that send is over already.
    if (!thread_) return;
    Finish(result);
}

void Mailer::Cancel() {
    if (!thread_) return;
    thread_->Stop();
    thread_->Join();
    thread_.reset();
    if (progress_) {
        progress_->Dismiss();
        progress_ = nullptr;
        forwarder_.reset();
    }
}

void Mailer::Finish(int result) {
    std::string packError;
    if (thread_) {
        thread_->Join();
        packError = thread_->Request().PackError();
        thread_.reset();
    }
    if (progress_) {
        progress_->Dismiss();
        progress_ = nullptr;
        forwarder_.reset();
    }
    if (result == kResultPackFailed) {
        platform::MessageBox(platform::kNoWindow,
                             app::Tr("The program could not be packed for sending:") + "\n\n" + packError,
                             app::Tr("Warning"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else if (result != platform::kMailSuccess) {
        FallBack();
    }
}

void Mailer::FallBack() {
    // A new mail without recipient in the user's mail program.
    if (platform::ShellOpener()->OpenUrl(FallBackAddress()) > 32) return;
    platform::MessageBox(platform::kNoWindow,
                         "You do not have an e-mail client or the client is not configured properly. :(", "Warning",
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace mail
