/*
 * Turns RGNDATA rectangle lists from RCDATA resources into QRegion window masks. RegionFromRgnData
 * checks the header and sizes before it reads any rectangle, and ApplyWindowRegion parses each
 * resource once, caches it by resource path and sets it as the widget's mask. Each failure in
 * ApplyWindowRegion shows a message box and returns false.
 */
#include "skin/WindowRegion.h"

#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <QWidget>
#include <cstdint>
#include <map>
#include <string>

namespace skin {
namespace {

// Builds a signed 32-bit value from four little-endian bytes, so the result does not depend on the
// host's byte order.
std::int32_t Le32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

bool Fail(const char* text) {
    platform::MessageBox(platform::kNoWindow, text, "", platform::MB_OK);
    return false;
}

}  // namespace

bool RegionFromRgnData(const unsigned char* data, std::size_t size, QRegion& out) {
    constexpr std::size_t kHeader = 32;
    if (!data || size < kHeader) return false;
    std::int32_t headerSize = Le32(data), type = Le32(data + 4), count = Le32(data + 8), bytes = Le32(data + 12);
    if (headerSize != 32 || type != 1 || count < 0 || bytes < 0) return false;
    std::size_t need = static_cast<std::size_t>(count) * 16;
    // The count is compared by division first, so a huge count cannot overflow count × 16 and pass
    // the byte check.
    if (static_cast<std::size_t>(count) > (size - kHeader) / 16 || need > size - kHeader) return false;
    QRegion region;
    for (std::int32_t i = 0; i < count; ++i) {
        const unsigned char* r = data + kHeader + static_cast<std::size_t>(i) * 16;
        std::int32_t l = Le32(r), t = Le32(r + 4), rt = Le32(r + 8), b = Le32(r + 12);
        // Empty or inverted rectangles are skipped. RGNDATA's right and bottom are exclusive, so
        // 0, 0, 10, 5 becomes a 10 × 5 QRect.
        if (rt > l && b > t) region += QRect(QPoint(l, t), QPoint(rt - 1, b - 1));
    }
    out = region;
    return true;
}

bool ApplyWindowRegion(int id, QWidget* window) {
    // Parsed once per program; every window of that shape shares the one rectangle list.
    static std::map<std::string, QRegion> parsed;
    const std::string path = platform::ResourcePath(platform::ResourceType::RCDATA, id);
    auto it = parsed.find(path);
    if (path.empty() || it == parsed.end()) {
        platform::ResourceBytes res;
        if (!platform::FindResource(platform::ResourceType::RCDATA, id, res)) return Fail("failed to find region");
        if (res.size == 0) return Fail("region has an invalid size");
        QRegion region;
        if (!RegionFromRgnData(res.data, res.size, region)) return Fail("failed to create a region from that data");
        it = parsed.emplace(path, region).first;
    }
    // The window is checked only after parsing, so a null window still leaves the region cached
    // for later calls.
    if (!window) return Fail("failed to set the region for that window");
    window->setMask(it->second);
    return true;
}

}  // namespace skin
