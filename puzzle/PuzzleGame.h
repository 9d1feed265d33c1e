#pragma once
// The swap puzzle's game: the board of tiles, scrambling, the swap rule, the counters,
// undo, the clock, the sounds and the notice that the picture is complete. The tiles are
// plain state (PuzzleTile); the puzzle window shows them through a PuzzleView and learns
// about the counters through the state listener. Nothing here needs a display: the game
// says what happened (a sound, a picture that cannot be had) and the window acts on it.
#include "image/PLAnyPicDecoder.h"
#include "image/PLDIBSection.h"
#include "platform/Types.h"
#include "puzzle/PuzzleTile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace puzzle {

// The puzzle window's side of the board. Every call comes on the user-interface thread.
class PuzzleView {
public:
    virtual ~PuzzleView() = default;
    // The tiles were replaced: make a tile window for each, framed when asked.
    virtual void BoardRebuilt() {}
    // A tile's cell changed or it must go back to it after a drag.
    virtual void TileMoved(int /*id*/) {}
    // Running changed: tooltips and in-place effects follow.
    virtual void TilesRefreshed() {}
    virtual void TileFrameChanged(int /*id*/, bool /*on*/) {}
    virtual void PictureChanged() {}
    // Lets pending window messages run between steps of a long operation.
    virtual void PumpMessages() {}
    // A sound of the game (a WAVE resource), asked for only while sounds are on.
    virtual void PlaySound(int /*waveId*/) {}
    // Not even a built-in picture could be decoded: the game cannot go on. The message is
    // the decoder's; the window tells the user and ends the program.
    virtual void PictureUnavailable(const std::string& /*message*/) {}
};

class CPuzzleGame {
public:
    // The state notice to the game panel: wParam 1 when just completed, lParam the points.
    static constexpr platform::UINT WM_PUZZLE_STATE = platform::WM_USER + 101;

    enum Action { kRefusedDrop = 2, kSwap = 3, kUndoSwap = 5 };
    // WAVE resources.
    static constexpr int kSoundCompleted = 175;
    static constexpr int kSoundNoGain = 136;
    static constexpr int kSoundGain = 138;
    static constexpr int kSoundUndo = 135;
    // Built-in pictures (RCDATA).
    static constexpr int kBuiltInPictureA = 167;
    static constexpr int kBuiltInPictureB = 176;
    static constexpr const char* kDefaultPicture1 = "PuzzleDefaultPic_01.jpg";
    static constexpr const char* kDefaultPicture2 = "PuzzleDefaultPic_02.jpg";

    using StateListener = std::function<void(bool completed, const CPuzzleGamePoints& points)>;

    CPuzzleGame();
    ~CPuzzleGame();
    CPuzzleGame(const CPuzzleGame&) = delete;
    CPuzzleGame& operator=(const CPuzzleGame&) = delete;

    // The game panel's WM_PUZZLE_STATE.
    void SetStateListener(StateListener listener) { listener_ = std::move(listener); }

    // view, when given, replaces the stored one; framed asks for tiles with a frame.
    void NewBoard(PuzzleView* view, bool framed, bool ignoreSavedGame);
    void Shuffle();
    // A dragged tile was let go with its centre at `centre` (puzzle window coordinates).
    void Drop(int dragged, PuzzlePoint centre);
    void Undo();
    void ToggleRunning();
    void AddSecond() { ++elapsed_; }
    void ResetElapsed() { elapsed_ = 0; }
    void ResetMoves() { points_.moves = 0; }
    void SetSavedGamePath(const std::string& path);
    bool LoadPicture(const std::string& path);
    void SetTileFrames(bool on);
    int CountInPlace() const;
    void UpdateState(int action);

    // The ".puz" file. Both report failures in a message box naming the file; a failed
    // load leaves the game as it was, a failed save leaves the old file as it was.
    bool SaveGame(const std::string& path);
    bool LoadGame(const std::string& path);

    int SizeSelection() const { return sizeSelection_; }
    // Ignored outside 0-4.
    void SetSizeSelection(int selection);
    int Mode() const { return ModeOfSize(sizeSelection_); }
    int Grid() const { return GridSize(sizeSelection_); }

    const std::vector<PuzzleTile>& Tiles() const { return tiles_; }
    // For the tiles' "Marked" and "Show" choices: a change of the game like a move, so the
    // panel hears of it.
    void SetTileMarked(int id, bool marked);
    void SetTileShown(int id, bool shown);
    const std::vector<CUndoListEntry>& UndoList() const { return undo_; }
    bool CanUndo() const { return !undo_.empty(); }
    const CPuzzleGamePoints& Points() const { return points_; }
    std::int64_t Elapsed() const { return elapsed_; }
    void SetElapsed(std::int64_t seconds) { elapsed_ = seconds; }

    bool Running() const { return running_; }
    void SetRunning(bool running) { running_ = running; }
    bool LoadedPending() const { return loadedPending_; }
    void SetLoadedPending(bool pending) { loadedPending_ = pending; }
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }
    bool BordersShown() const { return bordersShown_; }

    PuzzleView* View() const { return view_; }
    const PLDIBSection& Picture() const { return picture_; }
    const std::string& SavedGamePath() const { return savedGamePath_; }
    // The file this game was opened from or last saved to; empty for a game never saved,
    // and again for each new game (a fresh board or a scramble).
    const std::string& GamePath() const { return gamePath_; }
    const std::string& PicturePath() const { return picturePath_; }
    // What the picture on show is, as a saved game names it: a picture file's path, or a
    // built-in picture as ":/res/RCDATA/<id>".
    const std::string& ShownPicture() const { return shownPicture_; }
    static std::string BuiltInPictureName(int id);

private:
    void ChooseBoardPicture();
    void LoadBuiltInPicture(int id);
    bool DecodePicture(const std::string& path, bool moveTilesHome);
    void MoveTile(int id, PuzzlePoint cell);
    void PlaySound(int waveId) const;
    void Notify(bool completed);
    void Pump() const;

    std::int64_t elapsed_ = 0;
    bool running_ = false;
    bool loadedPending_ = false;
    bool paused_ = false;
    bool dirty_ = false;
    PuzzleView* view_ = nullptr;
    std::vector<PuzzleTile> tiles_;
    std::vector<CUndoListEntry> undo_;
    CPuzzleGamePoints points_;
    PLAnyPicDecoder decoder_;
    PLDIBSection picture_;
    std::string savedGamePath_;
    std::string gamePath_;
    std::string picturePath_;
    std::string shownPicture_;
    int sizeSelection_ = kDefaultSizeSelection;
    bool bordersShown_ = false;
    StateListener listener_;
};

}  // namespace puzzle
