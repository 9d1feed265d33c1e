#pragma once
// The ".puz" file: a game in progress, byte for byte. Decoding checks the whole file
// before anything is handed out, so a damaged or hostile file can never become a board.
#include "puzzle/PuzzleTile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace puzzle {

// Larger than any real game (a hundred tiles and half a million undo steps).
inline constexpr std::size_t kMaxSavedGameBytes = 16u << 20;
inline constexpr std::size_t kTileRecordBytes = 26;
inline constexpr std::size_t kUndoRecordBytes = 24;
// The move counter is shown as a signed number: no game gets near this.
inline constexpr std::uint32_t kMaxMoves = 0x7FFFFFFF;

struct SavedGame {
    int sizeSelection = kDefaultSizeSelection;
    std::int64_t elapsed = 0;  // seconds
    std::string picturePath;
    std::vector<PuzzleTile> tiles;
    std::vector<CUndoListEntry> undo;  // oldest first
    CPuzzleGamePoints points;
};

// False (with the reason) when the elapsed time does not fit in 32 bits.
bool EncodeSavedGame(const SavedGame& game, std::string& bytes, std::string* error = nullptr);

// False with the reason when the bytes are not a consistent game: a size selection out of
// range, a tile count other than n², homes and cells that are not each a permutation of the
// grid's, undo steps naming missing tiles or places off the grid, an undo history that does
// not take back swaps of the saved board newest first, fewer moves than undo steps, counters
// that do not add up, or data that ends early.
bool DecodeSavedGame(std::string_view bytes, SavedGame& game, std::string* error = nullptr);

}  // namespace puzzle
