#pragma once
// The plain state of the puzzle's pieces: what each tile window shows and where it stands.
// The game moves these; the tile windows only draw them.
#include <cstdint>

namespace puzzle {

// The picture every board is cut from, and where it starts in the puzzle window.
inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 480;
inline constexpr int kBoardOrigin = 14;

struct PuzzlePoint {
    int x = 0;
    int y = 0;
    bool operator==(const PuzzlePoint&) const = default;
};

// Right and bottom are exclusive.
struct PuzzleRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(PuzzlePoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool operator==(const PuzzleRect&) const = default;
};

struct PuzzleTile {
    PuzzleRect home;   // the tile's part of the picture
    PuzzlePoint cell;  // top-left corner in the puzzle window
    bool marked = false;
    bool shown = true;

    PuzzlePoint HomeCell() const { return {home.left + kBoardOrigin, home.top + kBoardOrigin}; }
    bool InPlace() const { return cell == HomeCell(); }
    PuzzleRect CellRect() const { return {cell.x, cell.y, cell.x + home.Width(), cell.y + home.Height()}; }
    bool operator==(const PuzzleTile&) const = default;
};

// One swap to take back: tile idA goes to posA, tile idB to posB.
struct CUndoListEntry {
    std::uint32_t idA = 0;
    std::uint32_t idB = 0;
    PuzzlePoint posA;
    PuzzlePoint posB;
    bool operator==(const CUndoListEntry&) const = default;
};

struct CPuzzleGamePoints {
    std::uint32_t moves = 0;
    std::uint32_t trueCount = 0;
    std::uint32_t falseCount = 0;
    bool operator==(const CPuzzleGamePoints&) const = default;
};

// The five boards: tile size, grid n × n on the picture, and the playing mode (4 − selection).
struct TileSize {
    int width;
    int height;
};
inline constexpr int kSizeCount = 5;
inline constexpr TileSize kTileSizes[kSizeCount] = {{64, 48}, {80, 60}, {128, 96}, {160, 120}, {320, 240}};
inline constexpr int kDefaultSizeSelection = 1;

inline constexpr bool ValidSizeSelection(long long s) { return s >= 0 && s < kSizeCount; }
inline constexpr int GridSize(int sizeSelection) { return kPictureWidth / kTileSizes[sizeSelection].width; }
inline constexpr int TileCount(int sizeSelection) { return GridSize(sizeSelection) * GridSize(sizeSelection); }
inline constexpr int ModeOfSize(int sizeSelection) { return 4 - sizeSelection; }

// Tile number c × n + r: its home and its home cell.
inline PuzzleTile HomeTile(int sizeSelection, int number) {
    const TileSize s = kTileSizes[sizeSelection];
    const int n = GridSize(sizeSelection);
    const int c = number / n, r = number % n;
    PuzzleTile t;
    t.home = {c * s.width, r * s.height, c * s.width + s.width, r * s.height + s.height};
    t.cell = t.HomeCell();
    return t;
}

}  // namespace puzzle
