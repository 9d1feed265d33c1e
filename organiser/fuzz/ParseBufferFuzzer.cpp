// Any bytes: parseBuffer either gives a tree that is written and read back to the same
// shape (or whose names the writer refuses), or throws XML2_Exception; it never crashes.
#include "organiser/Exception.h"
#include "organiser/XML2_Exception.h"
#include "organiser/XML2_Reader.h"
#include "organiser/XML2_Writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace organiser;
    try {
        XML2_Reader reader;
        auto root = reader.parseBuffer(reinterpret_cast<const char*>(data), size);
        std::ostringstream out;
        try {
            XML2_Writer(out).writeDocument(*root);
        } catch (const IOException&) {
            return 0;  // a name the file cannot hold: refused before anything is written
        }
        std::string written = out.str();
        auto again = reader.parseBuffer(written.data(), written.size());
        if (again->Name() != root->Name() || again->childCount() != root->childCount() ||
            again->attributeCount() != root->attributeCount())
            std::abort();
    } catch (const XML2_Exception&) {}
    return 0;
}
