#pragma once
// What the ".puz" and ".hs" readers promise for any input. The libFuzzer targets abort on a
// broken promise; the test suite replays the checked-in corpus and mutations of it through
// the same checks, so every run (the sanitizer build too) holds the readers to them.
#include "puzzle/HighScoreData.h"
#include "puzzle/SavedGame.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace puzzlefuzz {

// True when every cell is a cell of the board's grid and no two are the same.
inline bool OneTileInEachCell(int sizeSelection, const std::vector<puzzle::PuzzlePoint>& cells) {
    const puzzle::TileSize s = puzzle::kTileSizes[sizeSelection];
    std::set<std::pair<int, int>> seen;
    for (const puzzle::PuzzlePoint& c : cells) {
        const long long x = static_cast<long long>(c.x) - puzzle::kBoardOrigin;
        const long long y = static_cast<long long>(c.y) - puzzle::kBoardOrigin;
        if (x < 0 || y < 0 || x >= puzzle::kPictureWidth || y >= puzzle::kPictureHeight) return false;
        if (x % s.width != 0 || y % s.height != 0) return false;
        if (!seen.insert({c.x, c.y}).second) return false;
    }
    return true;
}

// Empty when the ".puz" reader kept its promise for these bytes, otherwise which part it
// broke: an accepted game is a whole board of its size, with no fewer moves than undo steps,
// whose undo history, taken back newest first as Undo does it, leaves one tile in each cell
// at every step; and what is written back reads as the same game.
inline std::string SavedGameFault(std::string_view bytes) {
    puzzle::SavedGame game;
    if (!puzzle::DecodeSavedGame(bytes, game)) return {};
    if (!puzzle::ValidSizeSelection(game.sizeSelection)) return "size selection";
    const std::size_t count = static_cast<std::size_t>(puzzle::TileCount(game.sizeSelection));
    if (game.tiles.size() != count) return "tile count";
    std::vector<puzzle::PuzzlePoint> cells;
    std::uint32_t inPlace = 0;
    for (const puzzle::PuzzleTile& t : game.tiles) {
        cells.push_back(t.cell);
        inPlace += t.InPlace() ? 1 : 0;
    }
    if (!OneTileInEachCell(game.sizeSelection, cells)) return "tiles share a cell or stand off the board";
    if (game.points.trueCount != inPlace || game.points.falseCount != count - inPlace) return "right and wrong counts";
    if (game.points.moves < game.undo.size()) return "fewer moves than undo steps";
    if (game.points.moves > 0x7FFFFFFFu) return "moves beyond the counter";
    for (auto e = game.undo.rbegin(); e != game.undo.rend(); ++e) {
        if (e->idA >= count || e->idB >= count) return "undo step names a missing tile";
        cells[e->idA] = e->posA;
        cells[e->idB] = e->posB;
        if (!OneTileInEachCell(game.sizeSelection, cells)) return "an undo step leaves two tiles in one cell";
    }
    std::string written, again;
    if (!puzzle::EncodeSavedGame(game, written)) return "an accepted game cannot be written";
    puzzle::SavedGame reread;
    if (!puzzle::DecodeSavedGame(written, reread)) return "a written game is refused";
    if (!puzzle::EncodeSavedGame(reread, again) || again != written) return "a written game reads differently";
    return {};
}

// Read as a whole file, the input either gives fifty entries with each list in order, which
// are written and read back the same, or leaves the fresh lists and last name untouched.
inline std::string WholeHighScoreFault(std::string_view bytes) {
    puzzle::CHighScoreData scores;
    const puzzle::CHighScoreData fresh = scores;
    if (!scores.DecodeWhole(bytes)) {
        if (scores.LastName() != fresh.LastName()) return "a refused file changed the last name";
        for (int m = 0; m < puzzle::CHighScoreData::kModeCount; ++m)
            if (scores.Entries(m) != fresh.Entries(m)) return "a refused file changed the lists";
        return {};
    }
    for (int m = 0; m < puzzle::CHighScoreData::kModeCount; ++m) {
        const auto& list = scores.Entries(m);
        for (std::size_t i = 1; i < list.size(); ++i)
            if (list[i - 1].moves > list[i].moves) return "a list read whole is out of order";
    }
    std::string written;
    if (!scores.Encode(written)) return "a list read whole cannot be written";
    puzzle::CHighScoreData again;
    if (!again.DecodeWhole(written)) return "a written list is not read whole";
    for (int m = 0; m < puzzle::CHighScoreData::kModeCount; ++m)
        if (again.Entries(m) != scores.Entries(m)) return "a written whole list reads differently";
    if (again.LastName() != scores.LastName()) return "the last name reads differently";
    return {};
}

// Empty when the ".hs" reader kept its promise: any input leaves fifty entries, and what is
// written back reads again, whole, as the same lists; read as a whole file, see above.
inline std::string HighScoreFault(std::string_view bytes) {
    if (std::string fault = WholeHighScoreFault(bytes); !fault.empty()) return fault;
    puzzle::CHighScoreData scores;
    const int taken = scores.Decode(bytes);
    if (taken < -1 || taken > 50) return "entries taken out of range";
    std::string written;
    if (!scores.Encode(written)) return {};  // a date beyond 32 bits cannot be written
    puzzle::CHighScoreData again;
    if (again.Decode(written) != 50) return "a written list is not read whole";
    for (int m = 0; m < puzzle::CHighScoreData::kModeCount; ++m)
        if (again.Entries(m) != scores.Entries(m)) return "a written list reads differently";
    if (again.LastName() != scores.LastName()) return "the last name reads differently";
    return {};
}

}  // namespace puzzlefuzz
