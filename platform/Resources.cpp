/*
 * Maps a resource type, id and scale to a path in the Qt resource system and hands out a pointer
 * and size for its bytes. ResourcePath builds the base path and, when UserLanguage() returns 1,
 * tries a ".de" variant first; FindResource reads through whichever path it picks. Uncompressed
 * resources point straight into the resource data. Compressed ones are unpacked once into a shared
 * map guarded by a mutex; its entries are never erased, so the pointers stay valid.
 */
#include "platform/Resources.h"

#include "platform/Language.h"

#include <QByteArray>
#include <QResource>
#include <map>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
// Compressed resources are unpacked once and kept, so the bytes stay valid.
std::map<std::string, QByteArray> g_unpacked;

// Example: BITMAP, id 110, scale 2 gives ":/res/BITMAP/110@2x"; scale 1 adds no suffix.
std::string BasePath(ResourceType type, int id, int scale) {
    std::string path = std::string(":/res/") + ResourceTypeName(type) + "/" + std::to_string(id);
    if (scale != 1) path += "@" + std::to_string(scale) + "x";
    return path;
}

}  // namespace

const char* ResourceTypeName(ResourceType type) {
    switch (type) {
        case ResourceType::RCDATA: return "RCDATA";
        case ResourceType::BITMAP: return "BITMAP";
        case ResourceType::ICON: return "ICON";
        case ResourceType::WAVE: return "WAVE";
    }
    // Reached only for a value outside the four enumerators, which then reads as RCDATA.
    return "RCDATA";
}

std::string ResourcePath(ResourceType type, int id, int scale) {
    std::string base = BasePath(type, id, scale);
    if (UserLanguage() == 1) {
        std::string german = base + ".de";
        if (QResource(QString::fromStdString(german)).isValid()) return german;
    }
    return QResource(QString::fromStdString(base)).isValid() ? base : std::string();
}

bool ResourceExists(ResourceType type, int id, int scale) { return !ResourcePath(type, id, scale).empty(); }

bool FindResource(ResourceType type, int id, ResourceBytes& out, int scale) {
    std::string path = ResourcePath(type, id, scale);
    if (path.empty()) return false;
    QResource res(QString::fromStdString(path));
    if (res.compressionAlgorithm() == QResource::NoCompression) {
        out.data = res.data();
        out.size = static_cast<std::size_t>(res.size());
        return true;
    }
    // Only the compressed path takes the lock. std::map keeps node addresses stable on insert, so
    // a pointer handed out earlier survives later unpacking.
    std::lock_guard lock(g_mutex);
    auto it = g_unpacked.find(path);
    if (it == g_unpacked.end()) it = g_unpacked.emplace(path, res.uncompressedData()).first;
    out.data = reinterpret_cast<const unsigned char*>(it->second.constData());
    out.size = static_cast<std::size_t>(it->second.size());
    return true;
}

}  // namespace platform
