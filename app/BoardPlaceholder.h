#pragma once
// A plain board-sized window captioned with the application title; it stands in for the
// board while the board window is not part of the build.
#include "app/Translatable.h"

#include <QDialog>

namespace app {

class BoardPlaceholder : public QDialog, public CTranslatable {
public:
    BoardPlaceholder();
};

}  // namespace app
