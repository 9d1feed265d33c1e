/*
 * Tests the UI side of mailing through Mailer. It opens a send dialog, warns about refused
 * addresses, runs the packing and sending thread behind a progress window, and falls back to a
 * mailto link when there is no mail system or the send fails. The fixture installs fake mail and
 * shell services process-wide, writes a program file to send, and builds a Mailer whose done
 * callback counts reports and posts OnDone back to the event loop. The tests drive the dialog
 * through its widgets and poll Busy, Dialog and Progress while events run.
 */
#include "app/Translator.h"
#include "mail/ui/Mailer.h"
#include "mail/ui/ProgressWnd.h"
#include "mail/ui/SendDlg.h"
#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeMailSystem.h"
#include "platform/shell/fake/FakeShellOpen.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <atomic>

namespace {

// Returned by the site provider passed to the mailer; the sent note text is checked to contain it.
constexpr const char* kSite = "http://content.example/index.html";

class MailerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterCommonPairs();
        // These services are process-wide, so TearDown must clear them again.
        platform::SetMailService(mailSystem_);
        platform::SetShellOpener(shell_);
        program_ = testenv::MakeTempDir("prog") + "LumoDeskly";
        testenv::WriteFile(program_, "the program's bytes");
        mailer_ = std::make_unique<mail::Mailer>(
            &board_,
            [this](int result) {
                // Counts each report before OnDone is queued, so a count of zero shows the thread
                // never reported.
                ++reports_;
                // A queued call on the application object makes OnDone run later from the event
                // loop rather than inside the callback.
                QMetaObject::invokeMethod(
                    qApp, [this, result] { mailer_->OnDone(result); }, Qt::QueuedConnection);
            },
            program_, [] { return std::string(kSite); });
        mailer_->SetDoneWait(std::chrono::milliseconds(300));
    }
    void TearDown() override {
        // The mailer goes first, while the fakes are still installed, because destroying it can
        // stop a running send through them.
        mailer_.reset();
        platform::SetMailService(nullptr);
        platform::SetShellOpener(nullptr);
    }

    // Opens the dialog, fills it and presses Send.
    void SendTo(const char* to, const char* text) {
        mailer_->SendToFriend();
        mail::CSendDlg* dlg = mailer_->Dialog();
        ASSERT_NE(dlg, nullptr);
        // Typing key by key drives the address field as a user would; the note text is set
        // directly.
        QTest::keyClicks(dlg->ToEdit(), to);
        dlg->TextEdit()->setPlainText(text);
        // Send must be enabled by now, so the typed text passed the dialog's own check.
        ASSERT_TRUE(dlg->SendButton()->isEnabled());
        dlg->SendButton()->click();
    }
    bool WaitUntilDone() {
        // qWaitFor keeps processing events while it polls, which the queued OnDone needs in order
        // to run; it gives up after 20 seconds.
        return QTest::qWaitFor([&] { return !mailer_->Busy(); }, 20000);
    }

    // Parent for the mailer that is never shown, which the centring test relies on.
    QWidget board_;
    std::shared_ptr<platform::FakeMailSystem> mailSystem_ = std::make_shared<platform::FakeMailSystem>();
    std::shared_ptr<platform::FakeShellOpen> shell_ = std::make_shared<platform::FakeShellOpen>();
    // Collects the message boxes the mailer raises so tests can read their text, caption and
    // style.
    MessageBoxRecorder boxes_;
    std::string program_;
    // Atomic because it is incremented from the done callback, which is not assumed to run on the
    // test's thread.
    std::atomic<int> reports_{0};
    std::unique_ptr<mail::Mailer> mailer_;
};

}  // namespace

// One send delivers a single message to both recipients. The user's text comes before the footer,
// the zip still exists, and there is no fallback and no box.
TEST_F(MailerTest, SendMailsTheProgramToEveryRecipientWithTheFooterAndShowsEachStep) {
    SendTo("anna@example.com; ben@example.com", "Look at this!");
    mail::CProgressWnd* progress = mailer_->Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    // The window goes soon after its last step, possibly within one turn of the wait below:
    // each step is seen as it is shown, not by looking at a window that may be gone.
    std::vector<std::pair<QString, QString>> shown;
    // Each title change is captured with the step text shown at that moment, because the window
    // may be deleted before the wait below returns.
    QObject::connect(progress, &QWidget::windowTitleChanged, progress,
                     [&shown, progress](const QString& title) { shown.emplace_back(title, progress->StepText()); });
    ASSERT_TRUE(WaitUntilDone());
    ASSERT_FALSE(shown.empty());
    // The last step shown must be the 100 percent title with the done text.
    EXPECT_EQ(shown.back(), std::make_pair(QString("Send Amigolo [100%]"), QString("Done !")));
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(mailer_->Progress(), nullptr) << "the progress window goes";

    ASSERT_EQ(mailSystem_->Sent().size(), 1u);
    const platform::MailMessage m = mailSystem_->Sent()[0];
    EXPECT_EQ(m.recipients, (std::vector<std::string>{"anna@example.com", "ben@example.com"}));
    EXPECT_EQ(m.subject, "Lumo Deskly 1.0");
    EXPECT_EQ(m.noteText.rfind("Look at this!\n\n\n---------------\n", 0), 0u) << m.noteText;
    EXPECT_NE(m.noteText.find(std::string("\t") + kSite), std::string::npos);
    ASSERT_EQ(m.attachments.size(), 1u);
    EXPECT_EQ(m.attachments[0].displayName, "LumoDeskly.zip");
    EXPECT_TRUE(std::filesystem::exists(m.attachments[0].path));
    EXPECT_TRUE(shell_->opened.empty());
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(MailerTest, CancelSendsNothingAndOpensNothing) {
    mailer_->SendToFriend();
    ASSERT_NE(mailer_->Dialog(), nullptr);
    QTest::keyClicks(mailer_->Dialog()->ToEdit(), "anna@example.com");
    mailer_->Dialog()->CancelButton()->click();
    // Lets queued events run before the test checks that nothing happened.
    QTest::qWait(100);
    EXPECT_FALSE(mailer_->Busy());
    EXPECT_TRUE(mailSystem_->Sent().empty());
    EXPECT_TRUE(shell_->opened.empty());
    EXPECT_EQ(reports_, 0);
}

// With no mail system the dialog is skipped and a mailto link carrying only the URL-encoded
// subject opens.
TEST_F(MailerTest, WithoutAMailSystemTheMailtoLinkOpensWithoutADialog) {
    mailSystem_->available = false;
    mailer_->SendToFriend();
    EXPECT_EQ(mailer_->Dialog(), nullptr);
    EXPECT_EQ(shell_->opened, std::vector<std::string>{"mailto:?subject=Lumo%20Deskly%201.0"});
}

TEST_F(MailerTest, AFailedSendFallsBackAndAFailedFallBackWarns) {
    // A nonzero send result counts as failure, so the mailer falls back to the same subject-only
    // mailto link without a box.
    mailSystem_->sendResult = 3;
    SendTo("anna@example.com", "");
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(shell_->opened, std::vector<std::string>{"mailto:?subject=Lumo%20Deskly%201.0"});
    EXPECT_TRUE(boxes_.Boxes().empty());

    // Once the shell also fails for lack of an associated program, a warning box replaces the
    // link.
    shell_->openResult = platform::SE_ERR_NOASSOC;
    SendTo("anna@example.com", "");
    ASSERT_TRUE(WaitUntilDone());
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "You do not have an e-mail client or the client is not configured properly. :(");
    EXPECT_EQ(boxes_.Boxes()[0].caption, "Warning");
    EXPECT_EQ(boxes_.Boxes()[0].style & platform::MB_ICONEXCLAMATION, platform::MB_ICONEXCLAMATION);
}

// A second SendToFriend keeps the open dialog, and one made during the send neither opens a link
// nor starts another send.
TEST_F(MailerTest, OneSendAtATime) {
    mailer_->SendToFriend();
    mail::CSendDlg* first = mailer_->Dialog();
    mailer_->SendToFriend();
    EXPECT_EQ(mailer_->Dialog(), first) << "no second dialog";
    QTest::keyClicks(first->ToEdit(), "anna@example.com");
    first->SendButton()->click();
    mailer_->SendToFriend();
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(mailSystem_->Sent().size(), 1u);
    EXPECT_TRUE(shell_->opened.empty()) << "the running send is not disturbed";
}

TEST_F(MailerTest, AProgramThatIsGoneSaysWhyInsteadOfSending) {
    // Removing the program makes packing fail; the box must name the path and nothing is sent.
    std::filesystem::remove(program_);
    SendTo("anna@example.com", "");
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_TRUE(mailSystem_->Sent().empty());
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_NE(boxes_.Boxes()[0].text.find("The program could not be packed for sending:"), std::string::npos);
    EXPECT_NE(boxes_.Boxes()[0].text.find(program_), std::string::npos) << boxes_.Boxes()[0].text;
    EXPECT_TRUE(shell_->opened.empty());
}

TEST_F(MailerTest, WithTheBoardInTheTrayTheDialogIsCentredOnTheScreen) {
    ASSERT_FALSE(board_.isVisible());
    mailer_->SendToFriend();
    mail::CSendDlg* dlg = mailer_->Dialog();
    ASSERT_NE(dlg, nullptr);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // With the parent hidden, the dialog centres on the primary screen's available area; four
    // pixels of Manhattan distance allow for rounding.
    EXPECT_LE((dlg->geometry().center() - screenCentre).manhattanLength(), 4) << "rounding only";
    dlg->CancelButton()->click();
}

TEST_F(MailerTest, EndingDuringASlowHandOverStopsWaitingAndOpensNothing) {
    mailSystem_->holdUntilStopped = true;
    SendTo("anna@example.com", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mailSystem_->Sent().size() == 1; }, 20000));
    QPointer<mail::CProgressWnd> progress = mailer_->Progress();
    // Destroying the mailer mid-send must release the fake's hold.
    mailer_.reset();
    EXPECT_TRUE(mailSystem_->stopSeen) << "the hand-over stopped waiting";
    // The progress window goes the way every window goes: hidden at once, deleted from the
    // event loop; a close that reaches it meanwhile reaches no mailer.
    ASSERT_FALSE(progress.isNull());
    EXPECT_FALSE(progress->isVisible());
    // A close on the orphaned window must not reach the destroyed mailer; the QPointer turns null
    // once the deferred deletion runs.
    progress->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isNull(); }, 5000));
    // A short extra wait lets any late queued OnDone run before the test checks that nothing
    // reported, opened or warned.
    QTest::qWait(50);
    EXPECT_EQ(reports_, 0);
    EXPECT_TRUE(shell_->opened.empty());
    EXPECT_TRUE(boxes_.Boxes().empty());
}

// A mailer that goes while its dialog is open lets the dialog go the way every window goes:
// hidden at once, deleted from the event loop, and nothing it does then reaches the mailer.
TEST_F(MailerTest, TheDialogOfAMailerThatGoesIsHiddenAndGoesLater) {
    mailer_->SendToFriend();
    QPointer<mail::CSendDlg> dlg = mailer_->Dialog();
    ASSERT_FALSE(dlg.isNull());
    ASSERT_TRUE(dlg->isVisible());
    QTest::keyClicks(dlg->ToEdit(), "anna@example.com");
    mailer_.reset();
    ASSERT_FALSE(dlg.isNull());
    EXPECT_FALSE(dlg->isVisible());
    // Accepting the orphaned dialog must not start a send, and the dialog is still deleted later.
    dlg->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.isNull(); }, 5000));
    EXPECT_TRUE(mailSystem_->Sent().empty());
    EXPECT_TRUE(shell_->opened.empty());
}

// The progress window's close is no dead button: it cancels the send, and a report that was
// already on its way changes nothing. Closing twice quickly is the same.
TEST_F(MailerTest, ClosingTheProgressWindowCancelsTheSend) {
    mailSystem_->holdUntilStopped = true;
    SendTo("anna@example.com", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mailSystem_->Sent().size() == 1; }, 20000));
    QPointer<mail::CProgressWnd> progress = mailer_->Progress();
    ASSERT_FALSE(progress.isNull());
    // The window offers a close button, and the test then closes it twice in a row.
    EXPECT_TRUE(progress->windowFlags() & Qt::WindowCloseButtonHint);
    progress->close();
    progress->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mailer_->Busy(); }, 20000));
    EXPECT_TRUE(mailSystem_->stopSeen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isNull(); }, 5000));
    // A failure report arriving after the cancel is ignored, so it neither falls back nor warns.
    mailer_->OnDone(platform::kMailFailure);
    QTest::qWait(50);
    EXPECT_EQ(reports_, 0);
    EXPECT_TRUE(shell_->opened.empty()) << "a cancelled send does not fall back";
    EXPECT_TRUE(boxes_.Boxes().empty());

    // Releasing the hold lets the next send complete normally, showing the cancel left no state
    // behind.
    mailSystem_->holdUntilStopped = false;
    SendTo("anna@example.com", "");
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(mailSystem_->Sent().size(), 2u) << "the next send runs as usual";
}

// An address the mail system cannot take is named in the user's language, and the dialog
// stays with everything typed; nothing is sent and nothing opens.
TEST_F(MailerTest, ARefusedAddressIsNamedAndTheDialogKeepsWhatWasTyped) {
    for (const bool german : {false, true}) {
        std::optional<testenv::GermanUser> user;
        // GermanUser lives for one pass only; the optional lets the English pass run without it.
        if (german) user.emplace();
        boxes_.Clear();
        mailer_->SendToFriend();
        mail::CSendDlg* dlg = mailer_->Dialog();
        ASSERT_NE(dlg, nullptr);
        QTest::keyClicks(dlg->ToEdit(), "anna@example.com; MAILTO:ben@example.com");
        dlg->TextEdit()->setPlainText("Look at this!");
        // Two presses give two warnings, and neither closes the dialog or clears what was typed.
        dlg->SendButton()->click();
        dlg->SendButton()->click();
        ASSERT_EQ(boxes_.Boxes().size(), 2u);
        const std::string expected = german ? "Diese Adresse kann nicht verwendet werden:\n\nMAILTO:ben@example.com"
                                            : "This address cannot be used:\n\nMAILTO:ben@example.com";
        EXPECT_EQ(boxes_.Boxes()[0].text, expected);
        EXPECT_EQ(boxes_.Boxes()[0].caption, german ? "Warnung" : "Warning");
        EXPECT_EQ(mailer_->Dialog(), dlg);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->ToEdit()->text(), "anna@example.com; MAILTO:ben@example.com");
        EXPECT_EQ(dlg->TextEdit()->toPlainText(), "Look at this!");
        EXPECT_EQ(mailer_->Progress(), nullptr);
        dlg->CancelButton()->click();
        // A short wait lets the cancelled dialog go before the next pass opens a new one.
        QTest::qWait(20);
    }
    EXPECT_TRUE(mailSystem_->Sent().empty());
    EXPECT_TRUE(shell_->opened.empty());
}
