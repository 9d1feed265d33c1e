#include "image/ResourcePictures.h"

#include "image/PLAnyPicDecoder.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

std::mutex g_mutex;
// Keyed by the resource's path (the German variant is another picture) and the depth.
std::map<std::pair<std::string, int>, std::shared_ptr<const PLDIBSection>> g_pictures;

}  // namespace

std::shared_ptr<const PLDIBSection> SharedResourcePicture(int id, int bpp, platform::ResourceType type) {
    std::pair<std::string, int> key{platform::ResourcePath(type, id), bpp};
    std::lock_guard lock(g_mutex);
    if (!key.first.empty()) {
        auto it = g_pictures.find(key);
        if (it != g_pictures.end()) return it->second;
    }
    auto picture = std::make_shared<PLDIBSection>();
    PLAnyPicDecoder().LoadFromResource(id, picture.get(), bpp, type);  // raises for a missing one too
    std::shared_ptr<const PLDIBSection> shared = std::move(picture);
    g_pictures.emplace(std::move(key), shared);
    return shared;
}
