#include "app/BoardPlaceholder.h"
#include "app/LumoDesklyApp.h"

int main(int argc, char** argv) {
    app::CLumoDesklyApp theApp([] { return std::make_unique<app::BoardPlaceholder>(); });
    return theApp.Run(argc, argv);
}
