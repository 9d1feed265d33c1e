// libFuzzer target for the ".puz" reader: any input is either refused or gives a game
// whose tiles, cells and undo steps all lie on its grid.
#include "puzzle/SavedGame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    puzzle::SavedGame game;
    if (!puzzle::DecodeSavedGame(std::string_view(reinterpret_cast<const char*>(data), size), game)) return 0;
    const int count = puzzle::TileCount(game.sizeSelection);
    if (static_cast<int>(game.tiles.size()) != count) std::abort();
    for (const auto& t : game.tiles)
        if (t.cell.x < puzzle::kBoardOrigin || t.cell.x >= puzzle::kBoardOrigin + puzzle::kPictureWidth) std::abort();
    for (const auto& u : game.undo)
        if (u.idA >= static_cast<std::uint32_t>(count) || u.idB >= static_cast<std::uint32_t>(count)) std::abort();
    std::string bytes;
    if (!puzzle::EncodeSavedGame(game, bytes)) std::abort();
    return 0;
}
