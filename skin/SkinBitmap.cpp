#include "skin/SkinBitmap.h"

#include "platform/Resources.h"

#include <map>
#include <string>

namespace skin {

QImage LoadBitmapResource(int id, int scale) {
    // Decoded once and shared (QImage shares its pixels between copies) by every button that
    // shows it; keyed by the path, as a German or a 2× variant is a picture of its own.
    static std::map<std::string, QImage> decoded;
    const std::string path = platform::ResourcePath(platform::ResourceType::BITMAP, id, scale);
    if (path.empty()) return {};
    if (auto it = decoded.find(path); it != decoded.end()) return it->second;
    platform::ResourceBytes bytes;
    if (!platform::FindResource(platform::ResourceType::BITMAP, id, bytes, scale) || bytes.size == 0) return {};
    QImage picture = QImage::fromData(bytes.data, static_cast<int>(bytes.size), "BMP");
    if (!picture.isNull()) {
        picture.setDevicePixelRatio(scale);
        decoded.emplace(path, picture);
    }
    return picture;
}

}  // namespace skin
