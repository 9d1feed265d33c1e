#pragma once
// BITMAP resources of the program as pictures.
#include <QImage>

namespace skin {

// The BITMAP resource `id` decoded, once per program: every caller gets a copy that shares the
// same pixels. A null image when it is missing or unreadable. User-interface thread only.
// At scale 2 the picture drawn for dense screens, with device pixel ratio 2.
QImage LoadBitmapResource(int id, int scale = 1);

}  // namespace skin
