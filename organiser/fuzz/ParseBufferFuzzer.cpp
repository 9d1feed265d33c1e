// Any bytes: parseBuffer either gives a tree that writes and reads back, or throws
// XML2_Exception; it never crashes.
#include "organiser/ActionDocument.h"
#include "organiser/XML2_Exception.h"
#include "organiser/XML2_Reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace organiser;
    try {
        XML2_Reader reader;
        auto root = reader.parseBuffer(reinterpret_cast<const char*>(data), size);
        std::string written = CActionDocument::Serialize(*root);
        auto again = reader.parseBuffer(written.data(), written.size());
        if (again->name() != root->name() || again->childCount() != root->childCount()) std::abort();
    } catch (const XML2_Exception&) {
    }
    return 0;
}
