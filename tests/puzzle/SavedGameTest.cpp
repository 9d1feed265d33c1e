// The ".puz" file byte for byte, save and load through the game, and damaged files.
#include "platform/AtomicFile.h"
#include "platform/CrtRandom.h"
#include "platform/Paths.h"
#include "puzzle/Archive.h"
#include "tests/image/ImageTestData.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include "tests/puzzle/PuzzleTestSupport.h"

namespace {

using puzzle::ArchiveReader;
using puzzle::ArchiveWriter;
using puzzletest::GameFixture;

// Turns each byte into two uppercase hex digits, high half first, so byte 0xFE becomes "FE". The
// tests compare byte prefixes in this form and print it when a case fails.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Each case writes a string of `length` copies of 'a' and checks the length prefix. Lengths up to
// 254 take one byte. 255 escapes with FF and then a 16-bit little-endian length, so 0xFFFD gives
// FF FD FF. From 0xFFFE the prefix is FF FFFF followed by a 32-bit length, so 70000 = 0x00011170
// gives FF FF FF 70 11 01 00.
TEST(ArchiveString, LengthPrefixForms) {
    struct Case {
        std::size_t length;
        std::string prefix;
    } cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FFFF00"},
        {0xFFFD, "FFFDFF"},
        {0xFFFE, "FFFFFFFEFF0000"},
        {70000, "FFFFFF70110100"},
    };
    for (const Case& c : cases) {
        ArchiveWriter w;
        w.String(std::string(c.length, 'a'));
        EXPECT_EQ(Hex(w.Bytes().substr(0, c.prefix.size() / 2)), c.prefix) << c.length;
        // The whole output is the prefix plus exactly one byte per character, since 'a' needs no
        // wider form.
        EXPECT_EQ(w.Bytes().size(), c.prefix.size() / 2 + c.length);
        // Reading back is only tried for lengths the reader accepts. A longer string is checked
        // only as written.
        if (c.length <= puzzle::kMaxArchiveString) {
            ArchiveReader r(w.Bytes());
            EXPECT_EQ(r.String().size(), c.length);
            EXPECT_EQ(r.Remaining(), 0u);
        }
    }
}

// The input is 12 bytes: three marker bytes, one length byte counting characters, then four UTF-16
// little-endian units. U+00FC comes back as the two UTF-8 bytes C3 BC.
TEST(ArchiveString, ReadsSixteenBitStringsAsUtf8) {
    // FF FFFE marks 16-bit characters; the length follows in its own form: "Gr\u00fcn".
    const std::string bytes("\xFF\xFE\xFF\x04G\0r\0\xFC\0n\0", 12);
    ArchiveReader r(bytes);
    EXPECT_EQ(r.String(), "Gr\xC3\xBCn");
    EXPECT_EQ(r.Remaining(), 0u);
}

// Text that fits Windows-1252 is written one byte per character: "Jürgen €" becomes 8 bytes, with
// ü as FC and € as 80. Text that does not fit uses the 16-bit form. There, U+4E2D and the
// surrogate pair D83D DE00 make 3 units, hence the length byte 03. The 300-character case shows
// the 16-bit prefix FF 2C 01 for 0x012C.
TEST(ArchiveString, WritesWindows1252OrTheSixteenBitFormAndReadsBackTheSameText) {
    struct Case {
        std::string text;   // UTF-8 in memory
        std::string bytes;  // in the file
    } cases[] = {
        {"Ann", std::string("\x03"
                            "Ann",
                            4)},
        {"J\xC3\xBCrgen \xE2\x82\xAC", std::string("\x08"
                                                   "J\xFCrgen \x80",
                                                   9)},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", std::string("\xFF\xFE\xFF\x03\x2D\x4E\x3D\xD8\x00\xDE", 10)},
        {std::string(300, 'x'), std::string("\xFF\x2C\x01", 3) + std::string(300, 'x')},
    };
    for (const Case& c : cases) {
        ArchiveWriter w;
        w.String(c.text);
        EXPECT_EQ(w.Bytes(), c.bytes) << c.text.substr(0, 20);
        ArchiveReader r(w.Bytes());
        EXPECT_EQ(r.String(), c.text);
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

// Each input either claims more characters than the reader allows or ends before its prefix or
// text is complete. `String()` must throw `ArchiveError` rather than return a partial string.
TEST(ArchiveString, OverlongAndShortStringsAreErrors) {
    const std::string cases[] = {
        std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 15),  // 2^64 - 1
        std::string("\xFF\xFF\xFF\x00\x00\x00\x01", 7),                                   // 16 MiB
        std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 9),                           // 16-bit, 2^31 chars
        std::string("\x05"
                    "abc",
                    4),              // ends early
        std::string("\xFF\x10", 2),  // prefix cut
    };
    for (const std::string& bytes : cases) {
        ArchiveReader r(bytes);
        EXPECT_THROW(r.String(), puzzle::ArchiveError) << Hex(bytes);
    }
}

// Fixture adding temp files, named pipes, a fixed played 2×2 game and whole-state snapshots to
// `GameFixture`. The damage and load tests compare `Take()` before and after to prove that a
// refused file changes nothing.
class SavedGameTest : public GameFixture {
protected:
    // Every file goes under the temp folder that `MakeTempDir("puz")` returns, with the name
    // appended as given.
    std::string Path(const char* name) { return testenv::MakeTempDir("puz") + name; }
    // Makes a named pipe readable and writable only by its owner. Opening one for reading waits
    // for a writer, so the load tests use it to show that such paths are refused rather than
    // opened.
    std::string Fifo(const char* name) {
        const std::string path = Path(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    // A scrambled 2 × 2 game with three swaps played, for the damage tests; written, as
    // files were before games named their picture, with an empty picture path.
    std::string PlayedTwoByTwo() {
        // Size selection 4 is the 2×2 board, and the fixed seed makes the shuffle repeat. Each
        // drop puts tile i on the centre of cell (i+1) mod 4: tile 0 on cell 1, 1 on 2, 2 on 3.
        Board(4);
        platform::SeedRandom(7);
        game->Shuffle();
        game->SetRunning(true);
        for (int i = 0; i < 3; ++i) game->Drop(i, CentreOfCell((i + 1) % 4));
        const std::string path = Path("played.puz");
        EXPECT_TRUE(game->SaveGame(path));
        puzzle::SavedGame g;
        EXPECT_TRUE(puzzle::DecodeSavedGame(testenv::ReadFile(path), g));
        // The file the game saved names the picture it shows. The path is then cleared so the
        // picture string is the single byte 00 at offset 8.
        EXPECT_EQ(g.picturePath, game->ShownPicture());
        g.picturePath.clear();
        std::string bytes;
        // With an empty path the header is 4 + 4 + 1 + 4 = 13 bytes. The tiles then start at 13
        // and the undo count at 13 + 4 × 26 = 117, the fixed offsets the damage tests edit.
        EXPECT_TRUE(puzzle::EncodeSavedGame(g, bytes));
        testenv::WriteFile(path, bytes);
        return bytes;
    }

    // A snapshot of the game state, compared with a defaulted `==`. Every field must match, down
    // to the elapsed seconds and each undo entry.
    struct Snapshot {
        int size;
        std::vector<puzzle::PuzzleTile> tiles;
        std::vector<puzzle::CUndoListEntry> undo;
        puzzle::CPuzzleGamePoints points;
        std::int64_t elapsed;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() const {
        return {game->SizeSelection(), game->Tiles(), game->UndoList(), game->Points(), game->Elapsed()};
    }
};

// 133 bytes and the name of the picture the game is played on.
TEST_F(SavedGameTest, ATwoByTwoGameWithoutUndoIs133Bytes) {
    // Size selection 4 is a 2×2 board with tiles at home. Both built-in picture names are 16
    // characters, which is why the picture prefix byte below is 0x10.
    Board(4);
    game->SetElapsed(0x01020304);
    game->SetTileMarked(1, true);
    game->SetTileShown(2, false);
    const std::string path = Path("small.puz");
    ASSERT_TRUE(game->SaveGame(path));
    const std::string bytes = testenv::ReadFile(path);
    const std::string picture = game->ShownPicture();
    ASSERT_TRUE(picture == ":/res/RCDATA/167" || picture == ":/res/RCDATA/176") << picture;
    // The 133 bytes are a 13-byte header (size, elapsed, one-byte picture prefix, tile count), 4
    // tiles of 26 bytes, a 4-byte undo count and 12 bytes of counters.
    ASSERT_EQ(bytes.size(), 133u + picture.size());
    const std::size_t tiles = 13 + picture.size();
    // Size selection 4, then elapsed 0x01020304 in little-endian order, then the picture's length
    // prefix.
    EXPECT_EQ(Hex(bytes.substr(0, 9)), "04000000"
                                       "04030201"
                                       "10");
    EXPECT_EQ(bytes.substr(9, picture.size()), picture);
    // The 4-byte tile count sits just before the tiles. Each 26-byte tile is four 32-bit home
    // edges, a 32-bit cell x and y, a marked byte and a shown byte. The last 16 bytes are the undo
    // count, then moves, right count and wrong count.
    EXPECT_EQ(Hex(bytes.substr(tiles - 4, 4)), "04000000");
    // Tile 1: column 0, row 1 → home (0,240)-(320,480), cell (14,254), marked, shown.
    EXPECT_EQ(Hex(bytes.substr(tiles + 26, 26)), "00000000"
                                                 "F0000000"
                                                 "40010000"
                                                 "E0010000"
                                                 "0E000000"
                                                 "FE000000"
                                                 "01"
                                                 "01");
    // Offset 25 within tile 2's record is its shown byte.
    EXPECT_EQ(bytes[tiles + 2 * 26 + 25], 0);  // tile 2 hidden
    // No undo steps, no moves, and the counters of the solved board: four right, none wrong.
    EXPECT_EQ(Hex(bytes.substr(tiles + 4 * 26)), "00000000"
                                                 "00000000"
                                                 "04000000"
                                                 "00000000");
    // A successful save clears the unsaved-changes flag.
    EXPECT_FALSE(game->Dirty());
    // The program reads its own file back.
    EXPECT_TRUE(game->LoadGame(path));
}

// Walks the file field by field. It skips the header and the 26-byte tiles one byte at a time,
// then checks that the first 24-byte undo record matches the front of `UndoList()`, so the oldest
// step is written first.
TEST_F(SavedGameTest, UndoRecordsAre24BytesOldestFirst) {
    const std::string bytes = PlayedTwoByTwo();
    ArchiveReader r(bytes);
    r.U32();
    r.U32();
    const std::string picture = r.String();
    const std::uint32_t count = r.U32();
    ASSERT_EQ(count, 4u);
    for (std::uint32_t i = 0; i < count * 26; ++i) r.U8();
    const std::uint32_t undo = r.U32();
    ASSERT_EQ(undo, game->UndoList().size());
    ASSERT_GT(undo, 0u);
    const auto& first = game->UndoList().front();
    EXPECT_EQ(r.I32(), first.posA.x);
    EXPECT_EQ(r.I32(), first.posA.y);
    EXPECT_EQ(r.I32(), first.posB.x);
    EXPECT_EQ(r.I32(), first.posB.y);
    EXPECT_EQ(r.U32(), first.idA);
    EXPECT_EQ(r.U32(), first.idB);
    // The 1 is the one-byte prefix of the cleared picture path. The fixed part is 4 + 4 + 1 + 4 +
    // 104 + 4 + 12 = 133, plus 24 bytes per undo step.
    EXPECT_EQ(bytes.size(), 4 + 4 + 1 + picture.size() + 4 + 4 * 26 + 4 + undo * 24 + 12);
}

TEST_F(SavedGameTest, SaveThenLoadGivesTheSameGameAndUndoTakesBackEarlierSwaps) {
    // Selection 3 is the 4×4 board. `history[0]` holds the cells after the shuffle and
    // `history[k]` the cells after k drops.
    Board(3);
    platform::SeedRandom(12);
    game->Shuffle();
    game->SetRunning(true);
    std::vector<std::vector<puzzle::PuzzlePoint>> history{Cells()};
    for (int i = 0; i < 4; ++i) {
        game->Drop(i, CentreOfCell(i));
        history.push_back(Cells());
    }
    // Seventy-five ticks make an elapsed time of 75 seconds, which the snapshot must keep through
    // save and load.
    for (int i = 0; i < 75; ++i) game->AddSecond();
    game->SetTileMarked(5, true);
    const Snapshot saved = Take();
    const std::string path = Path("game.puz");
    ASSERT_TRUE(game->SaveGame(path));

    // The 10×10 board replaces the game, and the recorded notices are cleared. The single notice
    // then checked can only come from the load.
    game->SetSizeSelection(0);
    game->NewBoard(&view, false, true);
    ClearRecords();
    ASSERT_TRUE(game->LoadGame(path));
    EXPECT_EQ(Take(), saved);
    EXPECT_FALSE(game->Dirty());
    // The panel learns the loaded counters.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].completed);
    EXPECT_EQ(notices[0].points, saved.points);

    // Undo walks the history back: the first undo must restore `history[3]`, the cells after three
    // drops, and the fourth restores `history[0]`. No undo step is left after that.
    for (int step = 3; step >= 0; --step) {
        game->Undo();
        EXPECT_EQ(Cells(), history[static_cast<size_t>(step)]) << step;
    }
    EXPECT_FALSE(game->CanUndo());
}

TEST_F(SavedGameTest, OpeningAGameOfAnotherSizeRestoresThatSize) {
    const std::string path = Path("two.puz");
    testenv::WriteFile(path, PlayedTwoByTwo());
    // Selection 0 is the 10×10 board of 100 tiles, so the load must change the size, not only the
    // tiles.
    Board(0);
    ASSERT_EQ(game->Tiles().size(), 100u);
    ASSERT_TRUE(game->LoadGame(path));
    EXPECT_EQ(game->SizeSelection(), 4);
    EXPECT_EQ(game->Tiles().size(), 4u);
    // A 2×2 board splits the 640-pixel-wide picture into two homes of 320.
    EXPECT_EQ(game->Tiles()[0].home.Width(), 320);
    // The loaded size is written to the settings, and that is why the following `NewBoard` keeps 4
    // tiles.
    EXPECT_EQ(settings::Read(settings::kPuzzleSizeSelection), 4);
    // The next new board keeps that size.
    game->NewBoard(&view, false, true);
    EXPECT_EQ(game->Tiles().size(), 4u);
}

TEST_F(SavedGameTest, NewBoardOpensTheSavedGameUnlessToldToIgnoreIt) {
    const std::string bytes = PlayedTwoByTwo();
    const Snapshot saved = Take();
    const std::string path = Path("stop.puz");
    testenv::WriteFile(path, bytes);
    // Once a saved-game path is set, a load is pending. `NewBoard` with a last argument of false
    // opens that file and ignores the size chosen just before.
    game->SetSavedGamePath(path);
    EXPECT_TRUE(game->LoadedPending());
    game->SetSizeSelection(2);
    game->NewBoard(&view, false, false);
    EXPECT_EQ(Take().tiles, saved.tiles);
    EXPECT_FALSE(game->Dirty());
    // With a last argument of true the file is ignored. The new board has the restored size of 4
    // tiles, all at home.
    game->NewBoard(&view, false, true);
    EXPECT_EQ(game->CountInPlace(), 4);

    // A damaged saved game gives a message and a fresh board instead.
    testenv::WriteFile(path, bytes.substr(0, 20));
    MessageBoxRecorder boxes;
    // The file now holds only its first 20 bytes. The pending load fails with one message, and the
    // board is built fresh with the chosen selection 3: 16 tiles, all at home.
    game->SetSizeSelection(3);
    game->NewBoard(&view, false, false);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(game->Tiles().size(), 16u);
    EXPECT_EQ(game->CountInPlace(), 16);
}

// Offsets in a 2 × 2 file: header 13 bytes, tiles at 13, undo count at 117.
void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
    // Writes v as four little-endian bytes at `at`, so `PutU32(b, 0, 5)` gives 05 00 00 00.
    // `GetU32` reads them back the same way.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
std::uint32_t GetU32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Every case must be refused with one message naming the file. The game, its unsaved-changes flag
// and the view must stay untouched, so all checks have to pass before anything is applied.
TEST_F(SavedGameTest, DamagedFilesAreRefusedAndTheGameStaysAsItWas) {
    const std::string good = PlayedTwoByTwo();
    // The undo count sits at 117 in this 2×2 file. The counters are the last 12 bytes: moves,
    // right count, wrong count.
    const std::size_t undoAt = 13 + 4 * 26;
    const std::size_t countersAt = good.size() - 12;
    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Every prefix of the good file, from 0 bytes up to one byte short, must be refused.
    for (std::size_t n = 0; n < good.size(); ++n)
        cases.push_back({"truncated at " + std::to_string(n), good.substr(0, n)});
    auto changed = [&](const char* what, auto edit) {
        std::string b = good;
        edit(b);
        cases.push_back({what, b});
    };
    changed("size selection 5", [](std::string& b) { PutU32(b, 0, 5); });
    // A tile count that differs from the size selection's 4 tiles, and one so large that the file
    // cannot hold it.
    changed("tile count 3", [](std::string& b) { PutU32(b, 9, 3); });
    changed("tile count four billion", [](std::string& b) { PutU32(b, 9, 0xFFFFFFFFu); });
    // Copies tile 0's cell (record offset 16, 8 bytes) over tile 1's, and in the next case tile
    // 0's home rectangle over tile 1's.
    changed("duplicate cells", [](std::string& b) { b.replace(13 + 26 + 16, 8, b.substr(13 + 16, 8)); });
    changed("duplicate homes", [](std::string& b) { b.replace(13 + 26, 16, b.substr(13, 16)); });
    changed("home not on the grid", [](std::string& b) { PutU32(b, 13, 1); });
    // A left edge of 0x80000000 is the most negative 32-bit value. Subtracting it from the right
    // edge overflows an int.
    changed("home wider than an int", [](std::string& b) {
        PutU32(b, 13, 0x80000000u);
        PutU32(b, 13 + 8, 0x40010040u);
    });
    changed("cell off the board", [](std::string& b) { PutU32(b, 13 + 16, 0x7FFFFFF0u); });
    // 0xFFFFFFF2 read as signed is −14.
    changed("negative cell", [](std::string& b) { PutU32(b, 13 + 20, 0xFFFFFFF2u); });
    // Flag bytes other than 0 and 1 are refused.
    changed("flag byte 2", [](std::string& b) { b[13 + 24] = 2; });
    // The first undo record starts at `undoAt + 4`, and its ids are at +16 and +20. The 2×2 board
    // only has ids 0 to 3.
    changed("undo id 4", [&](std::string& b) { PutU32(b, undoAt + 4 + 16, 4); });
    changed("undo id huge", [&](std::string& b) { PutU32(b, undoAt + 4 + 20, 0x80000000u); });
    // Sets the first step's x to 15, which is not the x of any cell of this grid.
    changed("undo position off the grid", [&](std::string& b) { PutU32(b, undoAt + 4, 15); });
    // 0x10000000 steps of 24 bytes each would need about 6 GiB, far more than the file holds.
    changed("undo count beyond the file", [&](std::string& b) { PutU32(b, undoAt, 0x10000000u); });
    // Changes the right count to 3 while the board and the wrong count stay as they were.
    changed("counters do not add up", [&](std::string& b) { PutU32(b, countersAt + 4, 3); });
    // Undo histories that cannot be replayed on the saved board, and move counts they deny.
    const std::uint32_t undoCount = GetU32(good, undoAt);
    ASSERT_GE(undoCount, 1u);
    const std::size_t lastUndo = undoAt + 4 + (undoCount - 1) * 24;
    // Each undo step is a move, so a move count below the number of steps is refused, as is the
    // largest 32-bit count.
    changed("fewer moves than undo steps", [&](std::string& b) { PutU32(b, countersAt, undoCount - 1); });
    changed("moves 0xFFFFFFFF", [&](std::string& b) { PutU32(b, countersAt, 0xFFFFFFFFu); });
    // Gives the last step the same tile as both ids, and in the next case the same cell as both
    // positions.
    changed("undo step with one tile twice",
            [&](std::string& b) { b.replace(lastUndo + 20, 4, b.substr(lastUndo + 16, 4)); });
    changed("undo step back to the same cell",
            [&](std::string& b) { b.replace(lastUndo, 8, b.substr(lastUndo + 8, 8)); });
    changed("undo step onto an occupied cell", [&](std::string& b) {
        // posA becomes another cell of the grid, where a third tile stands.
        for (int home = 0; home < 4; ++home) {
            // Takes the first home cell that is neither of the step's positions and writes it as
            // `posA`. Replaying the step then points at a cell held by a third tile.
            const puzzle::PuzzlePoint cell = puzzle::HomeTile(4, home).HomeCell();
            const bool isA = GetU32(b, lastUndo) == static_cast<std::uint32_t>(cell.x) &&
                             GetU32(b, lastUndo + 4) == static_cast<std::uint32_t>(cell.y);
            const bool isB = GetU32(b, lastUndo + 8) == static_cast<std::uint32_t>(cell.x) &&
                             GetU32(b, lastUndo + 12) == static_cast<std::uint32_t>(cell.y);
            if (isA || isB) continue;
            PutU32(b, lastUndo, static_cast<std::uint32_t>(cell.x));
            PutU32(b, lastUndo + 4, static_cast<std::uint32_t>(cell.y));
            return;
        }
    });
    // Swapping the ids leaves each tile named at the other's position, so replaying the undo
    // history on the saved board fails.
    changed("undo step whose tiles stand elsewhere", [&](std::string& b) {
        // The step's tiles exchanged: it names the tile that is not where it says.
        const std::string a = b.substr(lastUndo + 16, 4);
        b.replace(lastUndo + 16, 4, b.substr(lastUndo + 20, 4));
        b.replace(lastUndo + 20, 4, a);
    });
    // Replaces the one-byte empty prefix at offset 8 with one claiming 2^64 − 1 characters.
    changed("huge picture path", [](std::string& b) {
        b.replace(8, 1, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 15));
    });
    // FF 01 10 is the 16-bit prefix for 0x1001 = 4097 characters, and all 4097 are present. The
    // refusal comes from the length limit, not from a short file.
    changed("picture path over the limit",
            [](std::string& b) { b.replace(8, 1, std::string("\xFF\x01\x10", 3) + std::string(4097, 'p')); });

    // The game in progress: a 4 × 4 board, played a little.
    Board(3);
    platform::SeedRandom(3);
    game->Shuffle();
    game->SetRunning(true);
    game->Drop(0, CentreOfCell(0));
    game->AddSecond();
    // The state and the unsaved-changes flag every refused load must leave exactly as they are.
    const Snapshot before = Take();
    const bool dirty = game->Dirty();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("bad.puz");
        testenv::WriteFile(path, c.bytes);
        MessageBoxRecorder boxes;
        // Reset before each case, so a nonzero count means this load rebuilt the view.
        view.rebuilt = 0;
        EXPECT_FALSE(game->LoadGame(path));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        // The message has to name the path that failed.
        EXPECT_NE(boxes.Boxes()[0].text.find(path), std::string::npos);
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(game->Dirty(), dirty);
        EXPECT_EQ(view.rebuilt, 0);
    }
    // And the good file does load.
    const std::string path = Path("good.puz");
    testenv::WriteFile(path, good);
    // The good file still loads, so each refusal above comes from its edit and not from the setup.
    EXPECT_TRUE(game->LoadGame(path));
}

TEST_F(SavedGameTest, MissingFileAndFolderAreReported) {
    Board(4);
    const Snapshot before = Take();
    MessageBoxRecorder boxes;
    // A missing file and a folder are refused, each with one message.
    EXPECT_FALSE(game->LoadGame(testenv::Root() + "missing.puz"));
    EXPECT_FALSE(game->LoadGame(testenv::Root()));
    // Neither a FIFO nor a device is waited on or read.
    const std::string fifo = Fifo("game-fifo");
    const std::string link = Path("fifo-link.puz");
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    // A pipe, a link to a pipe and /dev/zero are refused as "not a file". Opening a pipe for
    // reading would wait for a writer, and /dev/zero never ends. These three plus the two failures
    // above make five messages.
    for (const std::string& path : {fifo, link, std::string("/dev/zero")}) {
        EXPECT_FALSE(game->LoadGame(path));
        EXPECT_NE(boxes.Boxes().back().text.find("it is not a file"), std::string::npos);
    }
    EXPECT_EQ(boxes.Boxes().size(), 5u);
    EXPECT_TRUE(Take() == before);
}

TEST_F(SavedGameTest, AFailedSaveKeepsTheOldFile) {
    const std::string bytes = PlayedTwoByTwo();
    const std::string path = Path("keep.puz");
    testenv::WriteFile(path, bytes);
    // Dropping tile 3 changes the game, so a successful save must produce bytes different from the
    // old file.
    game->Drop(3, CentreOfCell(3));
    ASSERT_TRUE(game->Dirty());
    MessageBoxRecorder boxes;

    // Playing time beyond 32 bits cannot be written.
    game->SetElapsed(0x100000000ll);
    // 2^32 seconds does not fit the 4-byte elapsed field. The save is refused before the old file
    // is touched, and the game stays unsaved.
    EXPECT_FALSE(game->SaveGame(path));
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_TRUE(game->Dirty());

    // An interrupted write leaves the old file whole.
    game->SetElapsed(10);
    // The hook makes the atomic write fail. It is set back to null at once so later saves here and
    // in other tests go through.
    platform::SetAtomicWriteHookForTesting([](const std::string&) { return false; });
    EXPECT_FALSE(game->SaveGame(path));
    platform::SetAtomicWriteHookForTesting(nullptr);
    EXPECT_EQ(testenv::ReadFile(path), bytes);
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_TRUE(game->Dirty());

    EXPECT_TRUE(game->SaveGame(path));
    EXPECT_NE(testenv::ReadFile(path), bytes);
}

TEST_F(SavedGameTest, PicturesNamedByASavedGame) {
    const std::string good = PlayedTwoByTwo();
    const Snapshot played = Take();
    // The picture path goes in place of the empty one at offset 8.
    auto withPicture = [&](const std::string& picture) {
        std::string b = good;
        // The one-byte prefix works only for paths under 255 characters, which all paths here are.
        b.replace(8, 1, std::string(1, static_cast<char>(picture.size())) + picture);
        const std::string path = Path("pic.puz");
        testenv::WriteFile(path, b);
        return path;
    };
    MessageBoxRecorder boxes;

    // A picture of another size is resized to 640 × 480; the loaded arrangement stays.
    ASSERT_TRUE(game->LoadGame(withPicture(DESKLY_TEST_PICTURE)));
    // The picture named in the file is loaded without a message, and the tiles keep their loaded
    // cells instead of going home.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(game->Picture().GetWidth(), 640);
    EXPECT_EQ(game->Picture().GetHeight(), 480);
    EXPECT_EQ(game->PicturePath(), DESKLY_TEST_PICTURE);
    EXPECT_EQ(Take().tiles, played.tiles);

    // Missing, or not a picture: a message, the built-in picture, no path kept.
    const std::string notAPicture = testenv::MakeTempDir() + "text.jpg";
    testenv::WriteFile(notAPicture, "hello");
    struct Case {
        std::string picture;
        const char* message;
    } cases[] = {{testenv::Root() + "gone.jpg", "does no longer exist"},
                 {notAPicture, "Failed loading"},
                 {Fifo("picture-fifo"), "Failed loading"},
                 {"/dev/zero", "Failed loading"}};
    for (const Case& c : cases) {
        boxes.Clear();
        // The game still loads, but with one message giving the reason and the path. The path is
        // dropped and the 640-wide built-in picture is used.
        ASSERT_TRUE(game->LoadGame(withPicture(c.picture)));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find(c.message), std::string::npos);
        EXPECT_NE(boxes.Boxes()[0].text.find(c.picture), std::string::npos);
        EXPECT_TRUE(game->PicturePath().empty());
        EXPECT_EQ(game->Picture().GetWidth(), 640);
    }

    // LoadPicture on its own puts every tile home.
    boxes.Clear();
    // Loading a picture directly, outside a saved game, puts all 4 tiles home.
    EXPECT_TRUE(game->LoadPicture(DESKLY_TEST_PICTURE));
    EXPECT_EQ(game->CountInPlace(), 4);
}

TEST_F(SavedGameTest, ABoardUsesAFetchedPictureWhenItIsThereAndMarksItSeen) {
    platform::ResourceBytes jpeg;
    // Built-in resource 176 is a JPEG that decodes, and it stands as the first fetched picture.
    // The second file is text that cannot decode.
    ASSERT_TRUE(platform::FindResource(platform::ResourceType::RCDATA, 176, jpeg));
    const std::string data(reinterpret_cast<const char*>(jpeg.data), jpeg.size);
    testenv::WriteFile(platform::TempFolder() + "PuzzleDefaultPic_01.jpg", data);
    testenv::WriteFile(platform::TempFolder() + "PuzzleDefaultPic_02.jpg", "not a picture");
    int fetched = 0, builtIn = 0;
    for (unsigned seed = 0; seed < 20; ++seed) {
        settings::Write(settings::kHasSeenPuzzle, 0);
        platform::SeedRandom(seed);
        // Reseeding after taking the first draw's parity lets `Board` see the same draw as the
        // test.
        const bool odd = platform::Random() % 2 == 1;
        platform::SeedRandom(seed);
        Board(4);
        // Odd draws the first file, which decodes; even draws the second, which does not.
        EXPECT_EQ(settings::Read(settings::kHasSeenPuzzle), odd ? 1 : 0) << seed;
        // Both the fetched picture and the built-in fallback come out 640 wide.
        EXPECT_EQ(game->Picture().GetWidth(), 640);
        (odd ? fetched : builtIn)++;
    }
    // Over 20 seeds both parities must occur, so both paths were really taken.
    EXPECT_GT(fetched, 0);
    EXPECT_GT(builtIn, 0);
    // The fetched files are removed so later boards do not draw them.
    std::remove((platform::TempFolder() + "PuzzleDefaultPic_01.jpg").c_str());
    std::remove((platform::TempFolder() + "PuzzleDefaultPic_02.jpg").c_str());
}

// A saved game comes back on the picture it was played on, a built-in one or a fetched one,
// whatever picture the board shows when it is opened.
TEST_F(SavedGameTest, AGameComesBackOnItsPicture) {
    // The seed whose first draw has the given parity.
    auto seedDrawing = [](bool odd) {
        // Searches upward from seed 0, with no upper bound, for the first seed whose first draw
        // has the wanted parity.
        for (unsigned seed = 0;; ++seed) {
            platform::SeedRandom(seed);
            if ((platform::Random() % 2 == 1) == odd) return seed;
        }
    };
    // Only RGB is compared; the top byte is masked off. `near` allows 12 per channel for JPEG
    // loss.
    auto corner = [&] { return imagetest::Pixel(game->Picture(), 100, 100) & 0xFFFFFF; };
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
        return true;
    };
    // Built-in pictures: played on one, opened while the board shows the other.
    const std::string builtIn = Path("builtin.puz");
    std::uint32_t playedOn = 0;
    // Tries up to 40 seeds until the board shows built-in picture 176. It then saves and moves to
    // a board showing 167, whose pixel at (100, 100) differs.
    for (unsigned attempt = 0; attempt < 40 && playedOn == 0; ++attempt) {
        platform::SeedRandom(attempt);
        Board(4);
        if (game->ShownPicture() == puzzle::CPuzzleGame::BuiltInPictureName(176)) playedOn = corner();
    }
    ASSERT_NE(playedOn, 0u);
    game->SetTileMarked(0, true);
    ASSERT_TRUE(game->SaveGame(builtIn));
    for (unsigned attempt = 0; attempt < 40 && game->ShownPicture() != puzzle::CPuzzleGame::BuiltInPictureName(167);
         ++attempt) {
        platform::SeedRandom(100 + attempt);
        Board(4);
    }
    ASSERT_NE(corner(), playedOn);
    MessageBoxRecorder boxes;
    ASSERT_TRUE(game->LoadGame(builtIn));
    // The game comes back on picture 176 with its pixels, whatever the board showed before the
    // load.
    EXPECT_EQ(game->ShownPicture(), puzzle::CPuzzleGame::BuiltInPictureName(176));
    EXPECT_EQ(corner(), playedOn);

    // A fetched picture: the board that opens the game has drawn the built-in ones.
    const std::string fetched = platform::TempFolder() + "PuzzleDefaultPic_01.jpg";
    testenv::WriteFile(fetched, imagetest::QuadrantJpeg(640, 480));
    // With only the first fetched file present, an odd first draw shows it and an even one falls
    // back to a built-in picture.
    platform::SeedRandom(seedDrawing(true));
    Board(4);
    ASSERT_EQ(game->ShownPicture(), fetched);
    game->SetTileMarked(1, true);
    const std::string onFetched = Path("fetched.puz");
    ASSERT_TRUE(game->SaveGame(onFetched));
    platform::SeedRandom(seedDrawing(false));
    Board(4);
    ASSERT_NE(game->ShownPicture(), fetched);
    ASSERT_TRUE(game->LoadGame(onFetched));
    EXPECT_EQ(game->ShownPicture(), fetched);
    // (100, 100) is at 0.16 and 0.21 of the 640 × 480 picture, both in the top-left quadrant
    // sampled at (0.1, 0.1).
    EXPECT_TRUE(near(corner(), imagetest::QuadrantColour(0.1, 0.1))) << std::hex << corner();
    EXPECT_TRUE(boxes.Boxes().empty());
    std::remove(fetched.c_str());
}

// A game's file is the one it was opened from or last saved to, and a new game has none.
TEST_F(SavedGameTest, TheGamesFileIsTheOneItCameFromOrWentTo) {
    const std::string played = PlayedTwoByTwo();
    // "/played.puz" is 11 characters, the file `PlayedTwoByTwo` saved to.
    EXPECT_EQ(game->GamePath().substr(game->GamePath().size() - 11), "/played.puz");
    const std::string other = Path("other.puz");
    testenv::WriteFile(other, played);
    Board(4);
    EXPECT_TRUE(game->GamePath().empty());
    ASSERT_TRUE(game->LoadGame(other));
    EXPECT_EQ(game->GamePath(), other);
    // A refused save or load leaves it as it was.
    MessageBoxRecorder boxes;
    // A missing file and a save into a missing folder both fail, and neither changes `GamePath()`.
    // Shuffling, on the other hand, clears it.
    EXPECT_FALSE(game->LoadGame(Path("missing.puz")));
    EXPECT_FALSE(game->SaveGame(testenv::Root() + "no-such-folder/x.puz"));
    EXPECT_EQ(game->GamePath(), other);
    game->Shuffle();
    EXPECT_TRUE(game->GamePath().empty());
}

// A fetched picture of another size (stored as it came by an older version) still fills the
// board, and one far larger than the board is scaled down while it is decoded.
TEST_F(SavedGameTest, ABoardPictureOfAnySizeFillsTheBoard) {
    // 320×240 is scaled up and 5200×3900 is scaled down. Both have the 4:3 shape of 640×480. The
    // two fetched files are identical, so either draw gives the same picture.
    for (auto [w, h] : {std::pair{320, 240}, {5200, 3900}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::string file = imagetest::QuadrantJpeg(w, h);
        testenv::WriteFile(platform::TempFolder() + "PuzzleDefaultPic_01.jpg", file);
        testenv::WriteFile(platform::TempFolder() + "PuzzleDefaultPic_02.jpg", file);
        settings::Write(settings::kHasSeenPuzzle, 0);
        Board(4);
        EXPECT_EQ(settings::Read(settings::kHasSeenPuzzle), 1);
        ASSERT_EQ(game->Picture().GetWidth(), 640);
        ASSERT_EQ(game->Picture().GetHeight(), 480);
        for (double fx : {0.25, 0.75})
            for (double fy : {0.25, 0.75}) {
                // Samples the centres of the four quadrants, such as (160, 120) and (480, 360),
                // against the colour `QuadrantJpeg` painted there.
                const std::uint32_t p = imagetest::Pixel(game->Picture(), int(fx * 640), int(fy * 480)) & 0xFFFFFF;
                const std::uint32_t want = imagetest::QuadrantColour(fx, fy);
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(int((p >> shift) & 0xFF), int((want >> shift) & 0xFF), 12) << fx << "," << fy;
            }
    }
    std::remove((platform::TempFolder() + "PuzzleDefaultPic_01.jpg").c_str());
    std::remove((platform::TempFolder() + "PuzzleDefaultPic_02.jpg").c_str());
}

}  // namespace

namespace {

// Files written by hand from the byte layout (the fuzzers' seeds) read as they were meant.
TEST(SavedGameFile, HandWrittenFilesRead) {
    // Each corpus file must decode to the listed size, undo length, time, path and right count. It
    // must then re-encode to the same bytes, so decoding and encoding are exact inverses for them.
    struct Case {
        const char* file;
        int size;
        std::size_t undo;
        std::int64_t elapsed;
        const char* picture;
        unsigned inPlace;
    } cases[] = {
        {"solved-2x2.puz", 4, 0, 0, "", 4},
        {"scrambled-2x2-undo.puz", 4, 2, 75, "", 0},
        {"scrambled-4x4-path.puz", 3, 1, 3600, "/tmp/pic.jpg", 0},
        {"solved-10x10.puz", 0, 0, 0, "", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = testenv::ReadFile(std::string(DESKLY_PUZZLE_CORPUS "/puz/") + c.file);
        puzzle::SavedGame g;
        std::string error;
        ASSERT_TRUE(puzzle::DecodeSavedGame(bytes, g, &error)) << error;
        EXPECT_EQ(g.sizeSelection, c.size);
        EXPECT_EQ(g.undo.size(), c.undo);
        EXPECT_EQ(g.elapsed, c.elapsed);
        EXPECT_EQ(g.picturePath, c.picture);
        EXPECT_EQ(g.points.trueCount, c.inPlace);
        std::string again;
        ASSERT_TRUE(puzzle::EncodeSavedGame(g, again));
        EXPECT_EQ(again, bytes);
    }
}

}  // namespace
