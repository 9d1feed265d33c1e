#pragma once
// Decoding the board's pictures from the resources.
#include "image/PLDIBSection.h"

#include <QIcon>

#include <string>

namespace board {

// False (and the target untouched) when the picture cannot be decoded; the reason goes to `error`.
bool LoadPicture(int id, PLDIBSection& target, int bpp = 32, std::string* error = nullptr);

// Decodes the skin background (page picture 110 with mask 163 as its alpha) once for the
// process. False with the reason when a picture cannot be decoded.
bool LoadSkinBackground(std::string* error);

// The program's icon (icon resource 128), decoded on first use; empty when it cannot be.
const QIcon& ProgramIcon();

}  // namespace board
