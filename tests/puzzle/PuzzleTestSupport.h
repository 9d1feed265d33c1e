#pragma once
// What the puzzle tests share: a game with a recording view, the state notices, the sounds
// asked for, message boxes, and arranging a board exactly through a saved game.
#include "app/Settings.h"
#include "puzzle/PuzzleGame.h"
#include "puzzle/SavedGame.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace puzzletest {

class RecordingView : public puzzle::PuzzleView {
public:
    void BoardRebuilt() override { ++rebuilt; }
    void TileMoved(int id) override { moved.push_back(id); }
    void TilesRefreshed() override { ++refreshed; }
    void TileFrameChanged(int id, bool on) override { frames.push_back({id, on}); }
    void PlaySound(int waveId) override { sounds.push_back(waveId); }
    int rebuilt = 0;
    int refreshed = 0;
    std::vector<int> moved;
    std::vector<std::pair<int, bool>> frames;
    std::vector<int> sounds;
};

struct Notice {
    bool completed;
    puzzle::CPuzzleGamePoints points;
};

// A game on a recording view with sounds on and recorded.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settings::Write(settings::kSound, 1);
        game = std::make_unique<puzzle::CPuzzleGame>();
        game->SetStateListener([this](bool completed, const puzzle::CPuzzleGamePoints& p) {
            notices.push_back({completed, p});
        });
    }
    void TearDown() override { game.reset(); }

    // The sounds the game asked its window for.
    std::vector<int> Sounds() const { return view.sounds; }
    void ClearRecords() {
        view.sounds.clear();
        notices.clear();
    }

    // A fresh board of the given size, every tile at home.
    void Board(int sizeSelection) {
        game->SetSizeSelection(sizeSelection);
        game->NewBoard(&view, false, true);
    }

    // The board arranged so that tile i stands in the home cell of tile cellOf[i], through a
    // saved game (the only way in from outside); dirty is then false as after any load.
    void Arrange(int sizeSelection, const std::vector<int>& cellOf) {
        puzzle::SavedGame g;
        g.sizeSelection = sizeSelection;
        for (int i = 0; i < static_cast<int>(cellOf.size()); ++i) {
            puzzle::PuzzleTile t = puzzle::HomeTile(sizeSelection, i);
            t.cell = puzzle::HomeTile(sizeSelection, cellOf[i]).cell;
            g.tiles.push_back(t);
            g.points.trueCount += t.InPlace() ? 1 : 0;
        }
        g.points.falseCount = static_cast<std::uint32_t>(cellOf.size()) - g.points.trueCount;
        std::string bytes;
        ASSERT_TRUE(puzzle::EncodeSavedGame(g, bytes));
        const std::string path = testenv::MakeTempDir("arrange") + "game.puz";
        testenv::WriteFile(path, bytes);
        game->NewBoard(&view, false, true);
        ASSERT_TRUE(game->LoadGame(path));
        ClearRecords();
    }

    // The centre of the home cell of tile `home`: where a drop lands on that cell.
    puzzle::PuzzlePoint CentreOfCell(int home) const {
        const puzzle::PuzzleRect r = game->Tiles().at(home).home;
        return {r.left + puzzle::kBoardOrigin + r.Width() / 2, r.top + puzzle::kBoardOrigin + r.Height() / 2};
    }
    // The tile standing in the home cell of tile `home`.
    int TileAt(int home) const {
        const auto& tiles = game->Tiles();
        for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
            if (tiles[i].cell == tiles[home].HomeCell()) return i;
        return -1;
    }
    std::vector<puzzle::PuzzlePoint> Cells() const {
        std::vector<puzzle::PuzzlePoint> cells;
        for (const auto& t : game->Tiles()) cells.push_back(t.cell);
        return cells;
    }

    std::unique_ptr<puzzle::CPuzzleGame> game;
    RecordingView view;
    std::vector<Notice> notices;
};

}  // namespace puzzletest
