#pragma once
// Resources compiled into the executable, looked up by type and numeric id like the
// Windows resource section. The same id may exist under several types. A picture with
// text in it may have a German variant, chosen for a German user.
#include <cstddef>
#include <string>

namespace platform {

enum class ResourceType { RCDATA, BITMAP, ICON, WAVE };

const char* ResourceTypeName(ResourceType type);

struct ResourceBytes {
    const unsigned char* data = nullptr;  // valid for the life of the process
    std::size_t size = 0;
};

// False when the resource does not exist. A picture may exist at scale 2 as well (drawn
// for screens with twice the pixel density, ":/res/RCDATA/110@2x"); scale 1 is the
// program's own.
bool FindResource(ResourceType type, int id, ResourceBytes& out, int scale = 1);
bool ResourceExists(ResourceType type, int id, int scale = 1);
// Qt resource path of the variant FindResource would pick (":/res/WAVE/135"), or "" when absent.
std::string ResourcePath(ResourceType type, int id, int scale = 1);

}  // namespace platform
