#include "app/LumoDesklyApp.h"
#include "board/LumoDesklyDlg.h"
#include "board/Pictures.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    platform::TakeProgramIdentity();
    app::CLumoDesklyApp theApp([]() -> std::unique_ptr<QDialog> {
        // The skin comes first: without it there is no board to show.
        std::string error;
        if (!board::LoadSkinBackground(&error)) {
            platform::MessageBox(platform::kNoWindow, error, platform::DefaultMessageBoxCaption(),
                                 platform::MB_OK | platform::MB_ICONERROR);
            app::CLumoDesklyApp::Instance()->SetExitCode(-1);
            return nullptr;
        }
        return std::make_unique<board::CLumoDesklyDlg>();
    });
    return theApp.Run(argc, argv);
}
