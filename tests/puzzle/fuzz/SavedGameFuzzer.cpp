// libFuzzer target for the ".puz" reader: any input is either refused or gives a game that
// replays (see ReaderChecks.h).
#include "tests/puzzle/fuzz/ReaderChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = puzzlefuzz::SavedGameFault(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "broken promise: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
