#include "skin/SkinBitmap.h"

#include "platform/Resources.h"

namespace skin {

QImage LoadBitmapResource(int id) {
    platform::ResourceBytes bytes;
    if (!platform::FindResource(platform::ResourceType::BITMAP, id, bytes) || bytes.size == 0) return {};
    return QImage::fromData(bytes.data, static_cast<int>(bytes.size), "BMP");
}

}  // namespace skin
