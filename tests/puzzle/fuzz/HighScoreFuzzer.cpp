// libFuzzer target for the ".hs" reader: any input keeps fifty entries, and what was read
// is written back and read again to the same lists.
#include "puzzle/HighScoreData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    puzzle::CHighScoreData scores;
    const int taken = scores.Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (taken < -1 || taken > 50) std::abort();
    std::string bytes;
    if (!scores.Encode(bytes)) return 0;
    puzzle::CHighScoreData again;
    if (again.Decode(bytes) != 50) std::abort();
    for (int m = 0; m < puzzle::CHighScoreData::kModeCount; ++m)
        if (again.Entries(m) != scores.Entries(m)) std::abort();
    return 0;
}
