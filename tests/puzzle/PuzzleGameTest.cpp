// The game's rules without a window: boards, scramble, drops, undo, state and sounds.
#include "platform/CrtRandom.h"
#include "puzzle/HighScoreData.h"
#include "tests/puzzle/PuzzleTestSupport.h"

#include <set>

namespace {

using puzzle::CPuzzleGame;
using puzzletest::GameFixture;

class PuzzleGameTest : public GameFixture {};

TEST_F(PuzzleGameTest, NewBoardBuildsTheGridOfEachSizeInSolvedOrder) {
    struct Case {
        int selection, n, w, h, mode;
    } cases[] = {{0, 10, 64, 48, 4}, {1, 8, 80, 60, 3}, {2, 5, 128, 96, 2}, {3, 4, 160, 120, 1}, {4, 2, 320, 240, 0}};
    for (const Case& c : cases) {
        Board(c.selection);
        SCOPED_TRACE(c.selection);
        ASSERT_EQ(game->Tiles().size(), static_cast<size_t>(c.n * c.n));
        EXPECT_EQ(game->Mode(), c.mode);
        EXPECT_EQ(settings::Read(settings::kPuzzleSizeSelection), c.selection);
        // Tile number = column × n + row; the picture area starts at 14,14.
        const int last = c.n * c.n - 1;
        const int number = (c.n - 1) * c.n + 1;  // last column, second row
        EXPECT_EQ(game->Tiles()[number].home, (puzzle::PuzzleRect{(c.n - 1) * c.w, c.h, c.n * c.w, 2 * c.h}));
        EXPECT_EQ(game->Tiles()[number].cell, (puzzle::PuzzlePoint{(c.n - 1) * c.w + 14, c.h + 14}));
        EXPECT_EQ(game->Tiles()[last].home.right, 640);
        EXPECT_EQ(game->Tiles()[last].home.bottom, 480);
        EXPECT_EQ(game->CountInPlace(), c.n * c.n);
        EXPECT_FALSE(game->Dirty());
    }
    EXPECT_GE(view.rebuilt, 5);
    EXPECT_FALSE(game->Picture().IsEmpty());
}

TEST_F(PuzzleGameTest, SizeSelectionComesFromTheProfileAndFallsBackOnNonsense) {
    for (auto [stored, expected] : {std::pair{3, 3}, {0, 0}, {5, 1}, {-1, 1}}) {
        game.reset();
        settings::Write(settings::kPuzzleSizeSelection, stored);
        CPuzzleGame g;
        EXPECT_EQ(g.SizeSelection(), expected) << stored;
    }
}

TEST_F(PuzzleGameTest, ScrambleLeavesNoTileInPlaceOnEverySize) {
    for (int selection : {4, 3, 0}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            Board(selection);
            platform::SeedRandom(seed);
            game->ResetMoves();
            game->Shuffle();
            ASSERT_EQ(game->CountInPlace(), 0) << selection << " seed " << seed;
            std::set<std::pair<int, int>> cells;
            for (const auto& c : Cells()) cells.insert({c.x, c.y});
            ASSERT_EQ(cells.size(), game->Tiles().size());
            EXPECT_EQ(game->Points().moves, 0u);
        }
    }
}

// The runtime generator by its formula, to check the order of draws independently.
struct Lcg {
    unsigned state;
    int operator()() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

TEST_F(PuzzleGameTest, ASeedGivesTheSameScrambleInTheOrderOfDraws) {
    Board(3);
    platform::SeedRandom(4711);
    game->Shuffle();
    const auto first = Cells();

    Board(3);
    platform::SeedRandom(4711);
    game->Shuffle();
    EXPECT_EQ(Cells(), first);

    // The same scramble by hand: draw A until in place, draw B, swap; until none is in place.
    std::vector<puzzle::PuzzlePoint> cells;
    for (int i = 0; i < 16; ++i) cells.push_back(puzzle::HomeTile(3, i).cell);
    auto inPlace = [&](int i) { return cells[i] == puzzle::HomeTile(3, i).cell; };
    auto anyInPlace = [&] {
        for (int i = 0; i < 16; ++i)
            if (inPlace(i)) return true;
        return false;
    };
    Lcg rand{4711};
    while (anyInPlace()) {
        int a = rand() % 16;
        while (!inPlace(a)) a = rand() % 16;
        int b = rand() % 16;
        std::swap(cells[a], cells[b]);
    }
    EXPECT_EQ(cells, first);
}

// A scramble begins a new game: from the whole picture, with nothing left to take back,
// whatever the board showed before (a finished game, a reloaded one with no tile in place).
TEST_F(PuzzleGameTest, AScrambleStartsFromTheWholePictureWithNothingToUndo) {
    Board(4);
    platform::SeedRandom(99);
    game->Shuffle();
    const auto fresh = Cells();

    const std::vector<std::vector<int>> boards = {
        {1, 0, 3, 2},  // no tile in place
        {0, 1, 3, 2},  // two in place
    };
    for (const auto& cellOf : boards) {
        Arrange(4, cellOf);
        game->SetRunning(true);
        game->Drop(2, CentreOfCell(cellOf[3]));  // a swap to take back
        ASSERT_TRUE(game->CanUndo());
        platform::SeedRandom(99);
        game->Shuffle();
        EXPECT_EQ(Cells(), fresh);
        EXPECT_FALSE(game->CanUndo());
        EXPECT_EQ(game->CountInPlace(), 0);
        EXPECT_EQ(game->Points().moves, 0u);
        EXPECT_EQ(game->Points().trueCount, 0u);
        EXPECT_EQ(game->Points().falseCount, 4u);
        game->Undo();
        EXPECT_EQ(Cells(), fresh);
    }
}

TEST_F(PuzzleGameTest, DropsThatChangeNothing) {
    // 2 × 2: tiles 0 and 1 exchanged, 2 and 3 at home.
    Arrange(4, {1, 0, 2, 3});
    struct Case {
        const char* what;
        int dragged;
        puzzle::PuzzlePoint at;
        unsigned moves;
        std::vector<int> sounds;
    } cases[] = {
        {"on itself", 0, CentreOfCell(1), 0, {}},
        {"on empty space", 0, {5, 5}, 0, {}},
        {"beside the picture", 1, {700, 100}, 0, {}},
        {"on a tile in place", 0, CentreOfCell(2), 1, {136}},
    };
    unsigned moves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Cells();
        ClearRecords();
        view.moved.clear();
        game->Drop(c.dragged, c.at);
        moves += c.moves;
        EXPECT_EQ(Cells(), before);
        EXPECT_EQ(game->Points().moves, moves);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_TRUE(game->UndoList().empty());
        // The dragged tile is sent back to its cell.
        EXPECT_EQ(view.moved, std::vector<int>{c.dragged});
    }
}

TEST_F(PuzzleGameTest, SwapsCountAndSoundByWhetherTheyReduceTheWrongTiles) {
    // 4 × 4: two pairs exchanged (0↔1, 2↔3), the rest at home: four wrong.
    std::vector<int> cellOf(16);
    for (int i = 0; i < 16; ++i) cellOf[i] = i;
    std::swap(cellOf[0], cellOf[1]);
    std::swap(cellOf[2], cellOf[3]);
    Arrange(3, cellOf);
    game->SetRunning(true);
    // The first notice after a load compares with the tile count: sixteen wrong before,
    // four after, so even a swap that fixes nothing sounds like progress.
    game->Drop(0, CentreOfCell(3));  // tile 0 into tile 3's cell (tile 2 stands there)
    EXPECT_EQ(game->Points().falseCount, 4u);
    EXPECT_EQ(Sounds(), std::vector<int>{138});
    ClearRecords();

    // Tile 0 stands at 3's home, tile 2 at 1's, tile 1 at 0's, tile 3 at 2's. Tile 2 into 2's
    // home puts 2 in place and sends tile 3 to 1's home: one fixed, none broken.
    game->Drop(2, CentreOfCell(2));
    EXPECT_EQ(game->Points().falseCount, 3u);
    EXPECT_EQ(Sounds(), std::vector<int>{138});
    ClearRecords();

    // Tile 1 (at 0's home) onto tile 0 (at 3's home): 0 goes home.
    game->Drop(1, CentreOfCell(3));
    EXPECT_EQ(game->Points().falseCount, 2u);
    EXPECT_EQ(Sounds(), std::vector<int>{138});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].completed);
    EXPECT_EQ(notices[0].points, game->Points());
    EXPECT_EQ(game->Points().moves, 3u);
    EXPECT_EQ(game->UndoList().size(), 3u);
    EXPECT_TRUE(game->Dirty());
}

TEST_F(PuzzleGameTest, ASwapThatLeavesTheWrongCountPlaysSound2) {
    // 4 × 4: 0 at 1's home, 1 at 2's, 2 at 0's, 4 and 5 exchanged, the rest home: five wrong.
    std::vector<int> cellOf(16);
    for (int i = 0; i < 16; ++i) cellOf[i] = i;
    cellOf[0] = 1;
    cellOf[1] = 2;
    cellOf[2] = 0;
    cellOf[4] = 5;
    cellOf[5] = 4;
    Arrange(3, cellOf);
    game->UpdateState(CPuzzleGame::kRefusedDrop);  // counted once: later swaps compare with five
    EXPECT_EQ(game->Points().falseCount, 5u);
    ClearRecords();
    // Tile 4 onto tile 2 (at 0's home): 4 to 0's home, 2 to 5's home, both still wrong.
    game->Drop(4, CentreOfCell(0));
    EXPECT_EQ(game->Points().falseCount, 5u);
    EXPECT_EQ(Sounds(), std::vector<int>{136});
    ClearRecords();
    // Tile 4 (now at 0's home) onto tile 5 (at 4's home): 4 goes home, 5 stays wrong.
    game->Drop(4, CentreOfCell(4));
    EXPECT_EQ(game->Points().falseCount, 4u);
    EXPECT_EQ(Sounds(), std::vector<int>{138});
}

TEST_F(PuzzleGameTest, UndoRestoresBothTilesAndCountsBack) {
    Arrange(4, {1, 2, 0, 3});
    const auto before = Cells();
    game->Drop(2, CentreOfCell(2));  // tile 2 home; tile 1 (there) to 0's home
    ASSERT_NE(Cells(), before);
    ASSERT_EQ(game->Points().moves, 1u);
    ClearRecords();
    view.moved.clear();
    ASSERT_TRUE(game->CanUndo());
    game->Undo();
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(game->Points().moves, 0u);
    EXPECT_EQ(Sounds(), std::vector<int>{135});
    EXPECT_EQ(view.moved.size(), 2u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].points.falseCount, 3u);
    EXPECT_FALSE(game->CanUndo());
    ClearRecords();
    game->Undo();  // nothing left: nothing happens
    EXPECT_EQ(game->Points().moves, 0u);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(PuzzleGameTest, CompletionIsReportedWhileRunningEvenWhenPaused) {
    for (bool running : {true, false}) {
        SCOPED_TRACE(running);
        Arrange(4, {1, 0, 2, 3});
        game->SetRunning(running);
        game->SetPaused(true);
        game->Drop(0, CentreOfCell(0));
        EXPECT_EQ(game->Points().falseCount, 0u);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].completed, running);
        EXPECT_EQ(notices[0].points.trueCount, 4u);
        EXPECT_EQ(Sounds(), (running ? std::vector<int>{138, 175} : std::vector<int>{138}));
    }
}

TEST_F(PuzzleGameTest, TheFirstStateAfterANewBoardComparesWithTheTileCount) {
    // A finished game leaves falseCount 0 behind; the next board's first swap that fixes one
    // tile is progress against the sixteen tiles, not a loss against that stale zero.
    Arrange(3, [] {
        std::vector<int> v(16);
        for (int i = 0; i < 16; ++i) v[i] = i;
        std::swap(v[0], v[1]);
        return v;
    }());
    game->Drop(0, CentreOfCell(0));
    ASSERT_EQ(game->Points().falseCount, 0u);
    Board(3);
    platform::SeedRandom(99);
    game->Shuffle();
    ClearRecords();
    // Drop the tile at 5's home onto... any tile: pick the one standing in the dragged
    // tile's home, so the dragged tile gets home.
    const int dragged = 5;
    game->Drop(dragged, CentreOfCell(dragged));
    EXPECT_GE(game->Points().falseCount, 14u);
    EXPECT_EQ(Sounds(), std::vector<int>{138});
}

TEST_F(PuzzleGameTest, SoundsFollowTheProfileAtEachSound) {
    Arrange(4, {1, 0, 2, 3});
    settings::Write(settings::kSound, 0);
    game->Drop(0, CentreOfCell(0));
    EXPECT_TRUE(Sounds().empty());
    settings::Write(settings::kSound, 1);
    game->Undo();
    EXPECT_EQ(Sounds(), std::vector<int>{135});
}

TEST_F(PuzzleGameTest, ClockCountersAndFlags) {
    Board(4);
    game->AddSecond();
    game->AddSecond();
    EXPECT_EQ(game->Elapsed(), 2);
    game->ResetElapsed();
    EXPECT_EQ(game->Elapsed(), 0);
    view.refreshed = 0;
    game->ToggleRunning();
    EXPECT_TRUE(game->Running());
    game->ToggleRunning();
    EXPECT_FALSE(game->Running());
    EXPECT_EQ(view.refreshed, 2);

    game->SetTileFrames(true);
    EXPECT_TRUE(game->BordersShown());
    EXPECT_EQ(view.frames.size(), 4u);
    EXPECT_EQ(view.frames.back(), (std::pair<int, bool>{3, true}));
    game->SetTileFrames(false);
    EXPECT_FALSE(game->BordersShown());

    game->SetSavedGamePath(testenv::Root() + "no-such.puz");
    EXPECT_FALSE(game->LoadedPending());
    const std::string existing = testenv::MakeTempDir() + "x.puz";
    testenv::WriteFile(existing, "x");
    game->SetSavedGamePath(existing);
    EXPECT_TRUE(game->LoadedPending());
    EXPECT_EQ(game->SavedGamePath(), existing);
}

}  // namespace

namespace {

// The whole game without a window: played, saved, reopened by another game object,
// completed and entered in the high-score file.
TEST_F(PuzzleGameTest, AGameIsPlayedSavedReopenedCompletedAndScored) {
    Board(3);
    platform::SeedRandom(2024);
    game->Shuffle();
    game->SetRunning(true);
    for (int i = 0; i < 5; ++i) game->Drop(i, CentreOfCell(i));
    for (int s = 0; s < 42; ++s) game->AddSecond();
    const std::string path = testenv::MakeTempDir("whole") + "half.puz";
    ASSERT_TRUE(game->SaveGame(path));
    const std::uint32_t movesBefore = game->Points().moves;
    game.reset();

    SetUp();
    game->SetSavedGamePath(path);
    game->NewBoard(&view, false, false);
    ASSERT_TRUE(game->LoadedPending());
    EXPECT_EQ(game->Points().moves, movesBefore);
    EXPECT_EQ(game->Elapsed(), 42);
    game->SetLoadedPending(false);
    game->ToggleRunning();
    for (int guard = 0; guard < 16 && game->CountInPlace() < 16; ++guard)
        for (int i = 0; i < 16; ++i)
            if (!game->Tiles()[i].InPlace()) {
                game->Drop(i, CentreOfCell(i));
                break;
            }
    ASSERT_FALSE(notices.empty());
    EXPECT_TRUE(notices.back().completed);
    const std::uint32_t moves = notices.back().points.moves;
    EXPECT_GT(moves, movesBefore);

    puzzle::CHighScoreData scores;
    scores.Load(puzzle::CHighScoreData::FilePath());
    ASSERT_TRUE(scores.Qualifies(moves, game->Mode()));
    EXPECT_EQ(scores.Insert("Solver", moves, game->Mode()), 0);
    ASSERT_TRUE(scores.Save(puzzle::CHighScoreData::FilePath()));
    puzzle::CHighScoreData again;
    ASSERT_EQ(again.Load(puzzle::CHighScoreData::FilePath()), puzzle::CHighScoreData::FileState::Whole);
    EXPECT_EQ(again.Entries(1)[0].name, "Solver");
    EXPECT_EQ(again.Entries(1)[0].moves, moves);
}

}  // namespace
