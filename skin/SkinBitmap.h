#pragma once
// BITMAP resources of the program as pictures.
#include <QImage>

namespace skin {

// The BITMAP resource `id` decoded; a null image when it is missing or unreadable.
QImage LoadBitmapResource(int id);

}  // namespace skin
