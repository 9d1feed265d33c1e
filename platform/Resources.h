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

// False when the resource does not exist.
bool FindResource(ResourceType type, int id, ResourceBytes& out);
bool ResourceExists(ResourceType type, int id);
// Qt resource path of the variant FindResource would pick (":/res/WAVE/135"), or "" when absent.
std::string ResourcePath(ResourceType type, int id);

}  // namespace platform
