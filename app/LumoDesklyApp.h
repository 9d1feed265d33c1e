#pragma once
// The application object: single instance, language, random seed, profile, the
// application font and the launch counter; then the board runs as the main loop.
#include "app/LogFont.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace app {

class CLumoDesklyApp {
public:
    using BoardFactory = std::function<std::unique_ptr<QDialog>()>;

    // `beforeWindows` runs once the command line has been answered, before the window system
    // is set up: work that can go on beside it starts there.
    explicit CLumoDesklyApp(BoardFactory boardFactory, std::function<void()> beforeWindows = {});
    ~CLumoDesklyApp();

    // Creates the Qt application, runs start-up and the board; the process's exit code.
    int Run(int& argc, char** argv);

    static CLumoDesklyApp* Instance();
    CLogFont& AppFont() { return font_; }

    // The board ends the program with this code (for instance -1 when its skin fails).
    void SetExitCode(int code) { exitCode_ = code; }

private:
    bool InitInstance();
    int ExitInstance();
    bool AnotherInstanceRuns();

    BoardFactory boardFactory_;
    std::function<void()> beforeWindows_;
    std::string guardName_;  // filled with the application name at start
    bool oleInitialised_ = false;
    CLogFont font_;
    int exitCode_ = 0;
};

// The application font of the running program (a default one before start-up).
QFont ApplicationFont();

}  // namespace app
