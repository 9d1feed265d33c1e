// The libFuzzer targets' promises, replayed in every test run: the checked-in corpus and a
// fixed series of mutations of it go through the same checks as the fuzzers (the sanitizer
// build runs them too). The seed is fixed, so a failure repeats.
#include "tests/puzzle/fuzz/ReaderChecks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Corpus(const char* folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(DESKLY_PUZZLE_CORPUS "/") + folder))
        files.push_back(testenv::ReadFile(entry.path().string()));
    std::sort(files.begin(), files.end());
    return files;
}

// Changes of the kinds that make a plausible file lie: a byte, a bit, a cut, an insertion,
// and a 32-bit word copied from elsewhere in the file (ids, cells and counts move around).
std::string Mutate(const std::string& seed, std::mt19937& rng) {
    std::string s = seed;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits && s.size() >= 8; ++i) {
        const std::size_t at = rng() % s.size();
        switch (rng() % 6) {
            case 0: s[at] = static_cast<char>(rng()); break;
            case 1: s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8))); break;
            case 2: s.resize(at); break;
            case 3: s.insert(at, std::string(1 + rng() % 4, static_cast<char>(rng()))); break;
            default: {
                const std::size_t from = rng() % (s.size() - 3), to = rng() % (s.size() - 3);
                s.replace(to, 4, s.substr(from, 4));
            }
        }
    }
    return s;
}

// A 2 × 2 game with three swaps in its history, written as the game writes it.
std::string PlayedGame() {
    puzzle::SavedGame g;
    g.sizeSelection = 4;
    for (int i = 0; i < 4; ++i) g.tiles.push_back(puzzle::HomeTile(4, i));
    auto swap = [&](std::uint32_t dragged, std::uint32_t target) {
        const puzzle::PuzzlePoint targetCell = g.tiles[target].cell, draggedCell = g.tiles[dragged].cell;
        g.tiles[target].cell = draggedCell;
        g.tiles[dragged].cell = targetCell;
        g.undo.push_back({target, dragged, targetCell, draggedCell});
        ++g.points.moves;
    };
    swap(0, 3);
    swap(1, 2);
    swap(3, 2);
    g.points.moves += 2;  // two drops onto tiles in place
    for (const auto& t : g.tiles) g.points.trueCount += t.InPlace() ? 1 : 0;
    g.points.falseCount = 4 - g.points.trueCount;
    std::string bytes;
    EXPECT_TRUE(puzzle::EncodeSavedGame(g, bytes));
    return bytes;
}

TEST(ReaderReplay, SavedGamesKeepTheFuzzersPromise) {
    std::vector<std::string> seeds = Corpus("puz");
    seeds.push_back(PlayedGame());
    ASSERT_GE(seeds.size(), 2u);
    for (const std::string& seed : seeds) EXPECT_EQ(puzzlefuzz::SavedGameFault(seed), "");
    std::mt19937 rng(20240613);
    int accepted = 0;
    for (const std::string& seed : seeds)
        for (int i = 0; i < 4000; ++i) {
            const std::string input = Mutate(seed, rng);
            const std::string fault = puzzlefuzz::SavedGameFault(input);
            ASSERT_EQ(fault, "") << "mutation " << i;
            puzzle::SavedGame g;
            accepted += puzzle::DecodeSavedGame(input, g) ? 1 : 0;
        }
    // The mutations reach past the first checks: some still read as games.
    EXPECT_GT(accepted, 0);
}

TEST(ReaderReplay, HighScoreFilesKeepTheFuzzersPromise) {
    const std::vector<std::string> seeds = Corpus("hs");
    ASSERT_FALSE(seeds.empty());
    std::mt19937 rng(20240614);
    for (const std::string& seed : seeds) {
        EXPECT_EQ(puzzlefuzz::HighScoreFault(seed), "");
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(puzzlefuzz::HighScoreFault(Mutate(seed, rng)), "") << "mutation " << i;
    }
}

}  // namespace
