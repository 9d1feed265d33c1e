#include "app/LumoDesklyApp.h"
#include "board/LumoDesklyDlg.h"
#include "board/Pictures.h"
#include "organiser/Action.h"
#include "organiser/EarlyParse.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    platform::TakeProgramIdentity();
    auto parseStores = [] {
        // The stored notes and birthdays are parsed while the window system is set up; the
        // board still loads them before its first paint.
        organiser::StartEarlyParse({organiser::CActionDocument::DataFilePath(organiser::CActionNotes::kName),
                                    organiser::CActionDocument::DataFilePath(organiser::CActionTimer::kName)});
    };
    app::CLumoDesklyApp theApp(
        []() -> std::unique_ptr<QDialog> {
            // The skin comes first: without it there is no board to show.
            std::string error;
            if (!board::LoadSkinBackground(&error)) {
                platform::MessageBox(platform::kNoWindow, error, platform::DefaultMessageBoxCaption(),
                                     platform::MB_OK | platform::MB_ICONERROR);
                app::CLumoDesklyApp::Instance()->SetExitCode(-1);
                return nullptr;
            }
            return std::make_unique<board::CLumoDesklyDlg>();
        },
        parseStores);
    return theApp.Run(argc, argv);
}
