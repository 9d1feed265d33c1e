/*
 * Writes and reads the saved-game layout: size selection, playing time, picture path, the tiles,
 * the undo steps and the points, each field in the same order both ways. Reading throws
 * ArchiveError at the first broken rule. DecodeSavedGame turns that into the error text and hands
 * over a game only when every check passed.
 */
#include "puzzle/SavedGame.h"

#include "puzzle/Archive.h"

#include <set>
#include <utility>
#include <vector>

namespace puzzle {
namespace {

void Fail(const char* why) { throw ArchiveError(why); }

// Grid index of a cell corner, or -1 when the point is not one of the grid's cells.
int CellIndex(int sizeSelection, PuzzlePoint p) {
    const TileSize s = kTileSizes[sizeSelection];
    const int n = GridSize(sizeSelection);
    const long long x = static_cast<long long>(p.x) - kBoardOrigin, y = static_cast<long long>(p.y) - kBoardOrigin;
    if (x < 0 || y < 0 || x % s.width || y % s.height) return -1;
    const long long c = x / s.width, r = y / s.height;
    if (c >= n || r >= n) return -1;
    return static_cast<int>(c * n + r);
}

int HomeIndex(int sizeSelection, const PuzzleRect& home) {
    const TileSize s = kTileSizes[sizeSelection];
    // In 64 bits: a hostile rectangle may span more than an int holds.
    const long long width = static_cast<long long>(home.right) - home.left;
    const long long height = static_cast<long long>(home.bottom) - home.top;
    // A home must be exactly one tile in size and start at a grid corner; shifting its corner by
    // kBoardOrigin lets CellIndex check it.
    if (width != s.width || height != s.height) return -1;
    return CellIndex(sizeSelection, {home.left + kBoardOrigin, home.top + kBoardOrigin});
}

bool Flag(std::uint8_t b) {
    if (b > 1) Fail("a tile flag is neither 0 nor 1");
    return b != 0;
}

// Takes the undo steps back one by one, newest first, on a copy of the arrangement: each
// must undo a swap, so the tile it names first stands where the step puts the second and the
// other way round, and every step leaves a board with one tile in each cell.
void Replay(const SavedGame& g) {
    // Read has already checked every id below the tile count, so the ids index cells directly.
    std::vector<PuzzlePoint> cells;
    cells.reserve(g.tiles.size());
    for (const PuzzleTile& t : g.tiles) cells.push_back(t.cell);
    for (auto e = g.undo.rbegin(); e != g.undo.rend(); ++e) {
        if (e->idA == e->idB || e->posA == e->posB) Fail("an undo step swaps a tile with itself");
        // Undoing this step must find idA at posB and idB at posA, where the swap left them.
        if (cells[e->idA] != e->posB || cells[e->idB] != e->posA)
            Fail("an undo step does not take back a swap of the board it follows");
        cells[e->idA] = e->posA;
        cells[e->idB] = e->posB;
    }
}

void Read(ArchiveReader& in, SavedGame& g) {
    const std::uint32_t size = in.U32();
    // Checked before TileCount and kTileSizes are indexed with it.
    if (!ValidSizeSelection(size)) Fail("the board size is unknown");
    g.sizeSelection = static_cast<int>(size);
    // Stored as 32 bits and read back into the 64-bit elapsed.
    g.elapsed = in.U32();
    g.picturePath = in.String();

    const std::uint32_t count = in.U32();
    const int expected = TileCount(g.sizeSelection);
    // Selection 1, for example, needs exactly 64 tiles.
    if (count != static_cast<std::uint32_t>(expected)) Fail("the number of tiles does not fit the board size");
    // Distinct homes and distinct cells, each one of the n × n grid positions, make the tiles a
    // one-to-one arrangement of the picture's parts on the board.
    std::set<int> homes, cells;
    g.tiles.clear();
    for (int i = 0; i < expected; ++i) {
        PuzzleTile t;
        t.home.left = in.I32();
        t.home.top = in.I32();
        t.home.right = in.I32();
        t.home.bottom = in.I32();
        t.cell.x = in.I32();
        t.cell.y = in.I32();
        t.marked = Flag(in.U8());
        t.shown = Flag(in.U8());
        const int home = HomeIndex(g.sizeSelection, t.home);
        const int cell = CellIndex(g.sizeSelection, t.cell);
        if (home < 0) Fail("a tile's part of the picture is not one of the board's");
        if (cell < 0) Fail("a tile stands off the board");
        if (!homes.insert(home).second) Fail("two tiles show the same part of the picture");
        if (!cells.insert(cell).second) Fail("two tiles stand in the same place");
        g.tiles.push_back(t);
    }

    const std::uint32_t undoCount = in.U32();
    // Each undo record takes kUndoRecordBytes of what remains, so a count the file cannot hold is
    // refused before reserve allocates for it.
    if (undoCount > in.Remaining() / kUndoRecordBytes) Fail("the number of undo steps is larger than the file");
    g.undo.clear();
    g.undo.reserve(undoCount);
    for (std::uint32_t i = 0; i < undoCount; ++i) {
        CUndoListEntry e;
        e.posA.x = in.I32();
        e.posA.y = in.I32();
        e.posB.x = in.I32();
        e.posB.y = in.I32();
        e.idA = in.U32();
        e.idB = in.U32();
        if (e.idA >= count || e.idB >= count) Fail("an undo step names a tile that does not exist");
        if (CellIndex(g.sizeSelection, e.posA) < 0 || CellIndex(g.sizeSelection, e.posB) < 0)
            Fail("an undo step moves a tile off the board");
        g.undo.push_back(e);
    }

    g.points.moves = in.U32();
    g.points.trueCount = in.U32();
    g.points.falseCount = in.U32();
    // Every swap counted one move and left one undo step; a refused drop counted a move alone.
    if (g.points.moves > kMaxMoves) Fail("the number of moves is out of range");
    if (g.points.moves < g.undo.size()) Fail("the number of moves is smaller than the number of undo steps");
    Replay(g);
    std::uint32_t inPlace = 0;
    for (const PuzzleTile& t : g.tiles) inPlace += t.InPlace() ? 1 : 0;
    // Summed in 64 bits: in 32 bits, a trueCount of 0xFFFFFFFF plus a falseCount of 65 would wrap
    // to 64 and match a 64-tile board.
    if (static_cast<std::uint64_t>(g.points.trueCount) + g.points.falseCount != count || g.points.trueCount != inPlace)
        Fail("the right and wrong counts do not match the tiles");
}

}  // namespace

bool EncodeSavedGame(const SavedGame& g, std::string& bytes, std::string* error) {
    // Elapsed is written as a U32, so only 0 to 2^32 − 1 seconds can be saved.
    if (g.elapsed < 0 || g.elapsed > 0xFFFFFFFFll) {
        if (error) *error = "the playing time is too long to be saved";
        return false;
    }
    ArchiveWriter out;
    out.U32(static_cast<std::uint32_t>(g.sizeSelection));
    out.U32(static_cast<std::uint32_t>(g.elapsed));
    out.String(g.picturePath);
    out.U32(static_cast<std::uint32_t>(g.tiles.size()));
    for (const PuzzleTile& t : g.tiles) {
        out.I32(t.home.left);
        out.I32(t.home.top);
        out.I32(t.home.right);
        out.I32(t.home.bottom);
        out.I32(t.cell.x);
        out.I32(t.cell.y);
        out.U8(t.marked ? 1 : 0);
        out.U8(t.shown ? 1 : 0);
    }
    out.U32(static_cast<std::uint32_t>(g.undo.size()));
    for (const CUndoListEntry& e : g.undo) {
        out.I32(e.posA.x);
        out.I32(e.posA.y);
        out.I32(e.posB.x);
        out.I32(e.posB.y);
        out.U32(e.idA);
        out.U32(e.idB);
    }
    out.U32(g.points.moves);
    out.U32(g.points.trueCount);
    out.U32(g.points.falseCount);
    bytes = out.Bytes();
    return true;
}

bool DecodeSavedGame(std::string_view bytes, SavedGame& game, std::string* error) {
    // Over-large input is refused before any parsing starts.
    if (bytes.size() > kMaxSavedGameBytes) {
        if (error) *error = "the file is too large";
        return false;
    }
    try {
        ArchiveReader in(bytes);
        SavedGame g;
        Read(in, g);
        // g is moved into game only after Read returns, so a failure leaves game as it was.
        game = std::move(g);
        return true;
    } catch (const ArchiveError& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace puzzle
