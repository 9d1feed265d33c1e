#include "app/LumoDesklyApp.h"

#include "app/AppTitle.h"
#include "app/CommandLine.h"
#include "app/QtTranslations.h"
#include "app/Settings.h"
#include "app/Translator.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"
#include "platform/OleDateTime.h"
#include "platform/Paths.h"
#include "platform/SingleInstanceLock.h"
#include "platform/TextCodec.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/WindowSystem.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <cstdio>

namespace app {
namespace {
CLumoDesklyApp* g_app = nullptr;

// Counts the start once the board has painted its first page: the profile's write waits for
// the disk, and the board is on the screen first. A board that ends before it ever paints
// is counted as it ends.
class LaunchCount : public QObject {
public:
    explicit LaunchCount(QWidget* board) : board_(board) { board_->installEventFilter(this); }
    void Count() {
        if (counted_) return;
        counted_ = true;
        if (board_) board_->removeEventFilter(this);
        settings::Write(settings::kLaunchCount, settings::Read(settings::kLaunchCount) + 1);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == board_ && event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { Count(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> board_;
    bool queued_ = false;
    bool counted_ = false;
};

}  // namespace

CLumoDesklyApp::CLumoDesklyApp(BoardFactory boardFactory, std::function<void()> beforeWindows)
    : boardFactory_(std::move(boardFactory)), beforeWindows_(std::move(beforeWindows)) {
    g_app = this;
}

CLumoDesklyApp::~CLumoDesklyApp() {
    if (g_app == this) g_app = nullptr;
}

CLumoDesklyApp* CLumoDesklyApp::Instance() { return g_app; }

QFont ApplicationFont() {
    if (CLumoDesklyApp* a = CLumoDesklyApp::Instance()) return a->AppFont().Font();
    CLogFont f;
    f.SetFaceName("MS Sans Serif");
    return f.Font();
}

int CLumoDesklyApp::Run(int& argc, char** argv) {
    // Answered before any window, display or lock: also works on a console without a desktop.
    if (std::optional<std::string> answer = CommandLineAnswer(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (beforeWindows_) beforeWindows_();
    platform::PreferX11OnWayland();
    QApplication qtApp(argc, argv);  // the common controls
    QApplication::setApplicationName(QString::fromStdString(platform::ApplicationName()));
    QApplication::setOrganizationName(QStringLiteral("Nerovia"));
    QApplication::setQuitOnLastWindowClosed(false);
    const std::unique_ptr<QTranslator> qtTexts = LoadQtTranslations();
    platform::InstallQtMessageBoxHandler();
    platform::SetDefaultMessageBoxCaption(kAppTitle);
    InitInstance();
    // Windows that went in the board's last turn wait for a loop that no longer runs: the
    // board is gone, so they go now, before the application does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ExitInstance();
}

bool CLumoDesklyApp::AnotherInstanceRuns() {
    // Any failure to take the lock counts as no other instance.
    return platform::CreateNamedLock(guardName_ + "Prevent") == platform::NamedLockResult::AlreadyExists;
}

bool CLumoDesklyApp::InitInstance() {
    // Weekday and month names follow the user's language.
    if (UserLanguage() == kGerman) platform::SetDateNamesLanguage(kGerman);
    platform::SeedRandom(static_cast<unsigned>(platform::Clock::Time()));
    // The profile root is Nerovia/<application name> (platform::Profile).
    oleInitialised_ = true;
    if (guardName_.empty()) guardName_ = platform::ApplicationName();

    std::unique_ptr<QDialog> board = boardFactory_();
    if (!board) return false;  // the factory has told the user why

    if (AnotherInstanceRuns()) {
        char text[512];
        std::snprintf(text, sizeof text, Tr("%s already running on this machine.").c_str(), kAppTitle);
        platform::MessageBox(platform::kNoWindow, text, Tr("Warning"), platform::MB_OK | platform::MB_ICONINFORMATION);
        board.reset();
        return false;
    }

    // The command line is accepted and has no effect.
    font_.SetFaceName("MS Sans Serif");
    font_.SetHeight(-12);
    // Ending from here on (a signal right after the start) runs the board's own shutdown.
    QPointer<QDialog> running = board.get();
    platform::InstallSessionEndHandler([running] {
        if (running) running->done(QDialog::Accepted);
    });
    LaunchCount launch(board.get());
    board->exec();
    launch.Count();
    board.reset();
    return false;
}

int CLumoDesklyApp::ExitInstance() {
    oleInitialised_ = false;
    return exitCode_;
}

}  // namespace app
