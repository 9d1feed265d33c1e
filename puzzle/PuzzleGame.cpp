/*
 * Keeps the swap puzzle's board and rules: builds a board with every tile at its home cell, picks
 * its picture (fetched, built-in or from a file), scrambles it, turns each drop into a swap with
 * an undo entry, and saves and loads games through SavedGame. Every tile move goes through
 * MoveTile, which tells the view, and counter changes reach the listener through Notify. dirty_
 * marks a game changed since it was built, loaded or saved.
 */
#include "puzzle/PuzzleGame.h"

#include "app/Settings.h"
#include "app/Translator.h"
#include "image/PLTextException.h"
#include "platform/AtomicFile.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "puzzle/PuzzlePicture.h"
#include "puzzle/SavedGame.h"

namespace puzzle {
namespace {

constexpr const char* kNoLongerExists = "%s does no longer exist.\n\nLoading default file instead";
constexpr const char* kFailedLoading = "Failed loading %s.\n\tCause: %s\n\nLoading default file instead";
constexpr const char* kCannotOpen = "The saved game %s could not be opened.\n\nCause: %s";
constexpr const char* kCannotSave = "The game could not be saved in %s.\n\nCause: %s";

// Only the two patterns passed through app::Tr get a translation; the other two are shown as
// written.
void RegisterTexts() {
    app::AddPairUtf8(kCannotOpen, "Das gespeicherte Spiel %s konnte nicht geöffnet werden.\n\nGrund: %s@");
    app::AddPairUtf8(kCannotSave, "Das Spiel konnte nicht in %s gespeichert werden.\n\nGrund: %s@");
}

// Fills each "%s" in turn, the first with a and every later one with b; any other character, a
// lone '%' included, is copied. For example "Failed loading %s.\n\tCause: %s" with "a.jpg" and
// "bad" gives "Failed loading a.jpg.\n\tCause: bad".
std::string Format(const std::string& pattern, const std::string& a, const std::string& b = {}) {
    std::string out;
    for (std::size_t i = 0, arg = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += arg++ == 0 ? a : b;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

CPuzzleGame::CPuzzleGame() {
    RegisterTexts();
    const int stored = settings::Read(settings::kPuzzleSizeSelection);
    sizeSelection_ = ValidSizeSelection(stored) ? stored : kDefaultSizeSelection;
}

CPuzzleGame::~CPuzzleGame() { settings::Write(settings::kPuzzleSizeSelection, sizeSelection_); }

void CPuzzleGame::SetSizeSelection(int selection) {
    if (ValidSizeSelection(selection)) sizeSelection_ = selection;
}

void CPuzzleGame::SetTileMarked(int id, bool marked) {
    if (id < 0 || id >= static_cast<int>(tiles_.size())) return;
    tiles_[id].marked = marked;
    dirty_ = true;
    // The panel follows: the game is changed wherever it is asked.
    Notify(false);
}

void CPuzzleGame::SetTileShown(int id, bool shown) {
    if (id < 0 || id >= static_cast<int>(tiles_.size())) return;
    tiles_[id].shown = shown;
    dirty_ = true;
    // The panel follows: the game is changed wherever it is asked.
    Notify(false);
}

void CPuzzleGame::Pump() const {
    if (view_) view_->PumpMessages();
}

void CPuzzleGame::MoveTile(int id, PuzzlePoint cell) {
    tiles_[id].cell = cell;
    if (view_) view_->TileMoved(id);
}

void CPuzzleGame::NewBoard(PuzzleView* view, bool framed, bool ignoreSavedGame) {
    if (view) view_ = view;
    // Written before any saved game is read; a loaded game then writes its own size over it.
    settings::Write(settings::kPuzzleSizeSelection, sizeSelection_);
    // The old board stays whole until the new one replaces it: a message box shown on the
    // way (a refused saved game, a broken picture) lets the old tiles repaint.
    ChooseBoardPicture();

    // A saved game wins over a fresh board unless the caller ignores it; a game that loads is left
    // as loaded and clean.
    if (!savedGamePath_.empty() && platform::FileExists(savedGamePath_) && !ignoreSavedGame) {
        if (LoadGame(savedGamePath_)) {
            dirty_ = false;
            return;
        }
        // The message named the file; a fresh board takes its place.
    }

    bordersShown_ = framed;
    // For selection 1 the tiles are 80 × 60, the grid is 640 / 80 = 8 and the board has 64 tiles;
    // tile c × 8 + r is at home in column c, row r.
    const int count = TileCount(sizeSelection_);
    std::vector<PuzzleTile> fresh;
    fresh.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) fresh.push_back(HomeTile(sizeSelection_, i));
    tiles_ = std::move(fresh);
    undo_.clear();
    gamePath_.clear();
    // The counters show the board as it stands: every tile in place, no move made.
    points_ = {0, static_cast<std::uint32_t>(count), 0};
    if (view_) {
        view_->BoardRebuilt();
        view_->PictureChanged();
    }
    Pump();
    dirty_ = false;
    Notify(false);
}

void CPuzzleGame::ChooseBoardPicture() {
    // Showing a fetched picture sets kHasSeenPuzzle, which lets PictureUpdater::CheckForUpdate
    // fetch new ones.
    const std::string name = platform::Random() % 2 == 0 ? kDefaultPicture2 : kDefaultPicture1;
    const std::string path = platform::TempFolder() + name;
    if (platform::FileExists(path)) {
        try {
            PLDIBSection picture;
            decoder_.LoadFromFile(path, &picture, 0, kPictureDecodeBound);
            FitToBoard(picture);  // stored by an older version at the size it came in
            picture_.MoveFrom(picture);
            shownPicture_ = path;
            settings::Write(settings::kHasSeenPuzzle, 1);
            return;
        } catch (const PLTextException&) {
            // A fetched file that is no picture: a built-in one, without a word.
        }
    }
    // A missing or undecodable fetched file falls back to one of the two built-in pictures, again
    // chosen at random.
    LoadBuiltInPicture(platform::Random() % 2 ? kBuiltInPictureA : kBuiltInPictureB);
}

// For example id 167 gives ":/res/RCDATA/167", the name a saved game stores and DecodePicture
// recognises.
std::string CPuzzleGame::BuiltInPictureName(int id) { return ":/res/RCDATA/" + std::to_string(id); }

void CPuzzleGame::LoadBuiltInPicture(int id) {
    try {
        // shownPicture_ changes only when the decode succeeds; otherwise the view gets the
        // decoder's message.
        decoder_.LoadFromResource(id, &picture_, 32);
        shownPicture_ = BuiltInPictureName(id);
    } catch (const PLTextException& e) {
        if (view_) view_->PictureUnavailable(e.GetMessage());
    }
}

void CPuzzleGame::Shuffle() {
    const int count = static_cast<int>(tiles_.size());
    // A new game: from the whole picture and with nothing to take back, whatever the board
    // showed (a finished game, or an opened one that Stop brought back).
    undo_.clear();
    gamePath_.clear();
    // Every tile is put home first, so the scramble starts with all tiles in place.
    for (int i = 0; i < count; ++i)
        if (!tiles_[i].InPlace()) MoveTile(i, tiles_[i].HomeCell());
    // Each pass swaps a tile still in place with a random tile, which may itself be in place or be
    // the same tile, until no tile is in place; Pump lets the window repaint between swaps.
    while (count > 0 && CountInPlace() != 0) {
        int a = platform::Random() % count;
        while (!tiles_[a].InPlace()) a = platform::Random() % count;
        const int b = platform::Random() % count;
        const PuzzlePoint cellA = tiles_[a].cell;
        MoveTile(a, tiles_[b].cell);
        MoveTile(b, cellA);
        Pump();
    }
    points_.moves = 0;
    points_.trueCount = 0;
    points_.falseCount = static_cast<std::uint32_t>(count);
}

void CPuzzleGame::Drop(int dragged, PuzzlePoint centre) {
    const int count = static_cast<int>(tiles_.size());
    if (dragged < 0 || dragged >= count) return;
    int target = -1;
    // The first other tile whose cell rectangle contains the dropped centre is the target; with
    // none, the dragged tile goes back to its own cell and nothing is counted.
    for (int i = 0; i < count && target < 0; ++i)
        if (i != dragged && tiles_[i].CellRect().Contains(centre)) target = i;
    if (target < 0) {
        MoveTile(dragged, tiles_[dragged].cell);
        return;
    }
    // A drop on a tile already in place still counts a move, but it is refused and leaves no undo
    // entry.
    ++points_.moves;
    if (tiles_[target].InPlace()) {
        UpdateState(kRefusedDrop);
        MoveTile(dragged, tiles_[dragged].cell);
        return;
    }
    const PuzzlePoint targetCell = tiles_[target].cell;
    const PuzzlePoint draggedCell = tiles_[dragged].cell;
    MoveTile(target, draggedCell);
    MoveTile(dragged, targetCell);
    // The entry holds both cells from before the swap, so Undo moves target back to targetCell and
    // dragged back to draggedCell.
    undo_.push_back({static_cast<std::uint32_t>(target), static_cast<std::uint32_t>(dragged), targetCell, draggedCell});
    UpdateState(kSwap);
}

void CPuzzleGame::Undo() {
    if (undo_.empty()) return;
    const CUndoListEntry e = undo_.back();
    undo_.pop_back();
    MoveTile(static_cast<int>(e.idA), e.posA);
    MoveTile(static_cast<int>(e.idB), e.posB);
    // Only swaps are taken back; the moves counted for refused drops stay.
    --points_.moves;
    UpdateState(kUndoSwap);
}

void CPuzzleGame::ToggleRunning() {
    running_ = !running_;
    if (view_) view_->TilesRefreshed();
}

void CPuzzleGame::SetSavedGamePath(const std::string& path) {
    savedGamePath_ = path;
    loadedPending_ = !path.empty() && platform::FileExists(path);
}

int CPuzzleGame::CountInPlace() const {
    int n = 0;
    for (const PuzzleTile& t : tiles_) n += t.InPlace() ? 1 : 0;
    return n;
}

void CPuzzleGame::UpdateState(int action) {
    const std::uint32_t count = static_cast<std::uint32_t>(tiles_.size());
    // While the game is clean, all tiles count as wrong before this action. Example: 64 tiles,
    // clean, a swap leaves 63 wrong, and 64 > 63 plays the gain sound; a swap that places none
    // leaves 64 wrong and plays the no-gain sound.
    const std::uint32_t previousWrong = dirty_ ? points_.falseCount : count;
    points_.trueCount = static_cast<std::uint32_t>(CountInPlace());
    points_.falseCount = count - points_.trueCount;
    dirty_ = true;
    // A drop onto a tile in place sounds like a swap that gained nothing.
    if (action == kSwap)
        PlaySound(previousWrong > points_.falseCount ? kSoundGain : kSoundNoGain);
    else if (action == kRefusedDrop)
        PlaySound(kSoundNoGain);
    else if (action == kUndoSwap)
        PlaySound(kSoundUndo);
    // The completion sound and notice come only while running_ is set; a board finished while not
    // running reports no completion.
    const bool completed = points_.falseCount == 0 && running_;
    if (completed) PlaySound(kSoundCompleted);
    Notify(completed);
}

void CPuzzleGame::PlaySound(int waveId) const {
    if (settings::Read(settings::kSound) == 0) return;
    if (view_) view_->PlaySound(waveId);
}

void CPuzzleGame::Notify(bool completed) {
    if (listener_) listener_(completed, points_);
}

void CPuzzleGame::SetTileFrames(bool on) {
    bordersShown_ = on;
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
        if (view_) view_->TileFrameChanged(i, on);
        Pump();
    }
}

bool CPuzzleGame::LoadPicture(const std::string& path) { return DecodePicture(path, true); }

bool CPuzzleGame::DecodePicture(const std::string& path, bool moveTilesHome) {
    picturePath_ = path;
    // A game played on a built-in picture names it; nothing else is taken from the resources.
    for (int id : {kBuiltInPictureA, kBuiltInPictureB}) {
        if (path != BuiltInPictureName(id)) continue;
        LoadBuiltInPicture(id);
        if (moveTilesHome)
            for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) MoveTile(i, tiles_[i].HomeCell());
        if (view_) view_->PictureChanged();
        return true;
    }
    // A missing or undecodable file is reported; then the first built-in picture takes its place
    // and the call returns false.
    if (!platform::FileExists(path)) {
        platform::AfxMessageBox(Format(kNoLongerExists, path), platform::MB_ICONINFORMATION);
    } else {
        try {
            PLDIBSection picture;
            // Decoded within kPictureDecodeBound and brought to 640 × 480 before it replaces
            // picture_, so a failed decode leaves the shown picture until the fallback below.
            decoder_.LoadFromFile(path, &picture, 32, kPictureDecodeBound);
            FitToBoard(picture);
            picture_.MoveFrom(picture);
            shownPicture_ = path;
            if (moveTilesHome)
                for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) MoveTile(i, tiles_[i].HomeCell());
            if (view_) view_->PictureChanged();
            return true;
        } catch (const PLTextException& e) {
            platform::AfxMessageBox(Format(kFailedLoading, path, e.GetMessage()), platform::MB_ICONINFORMATION);
        }
    }
    LoadBuiltInPicture(kBuiltInPictureA);
    picturePath_.clear();
    if (view_) view_->PictureChanged();
    return false;
}

bool CPuzzleGame::SaveGame(const std::string& path) {
    SavedGame g;
    g.sizeSelection = sizeSelection_;
    g.elapsed = elapsed_;
    g.tiles = tiles_;
    g.undo = undo_;
    g.points = points_;
    // The game comes back on the picture it was played on.
    g.picturePath = shownPicture_;
    std::string bytes, error;
    // Nothing is written when the playing time does not fit 32 bits; a failed atomic write leaves
    // the old file whole.
    if (!EncodeSavedGame(g, bytes, &error) || !platform::WriteFileAtomically(path, bytes, &error)) {
        platform::AfxMessageBox(Format(app::Tr(kCannotSave), path, error), platform::MB_ICONERROR);
        return false;
    }
    gamePath_ = path;
    dirty_ = false;
    return true;
}

bool CPuzzleGame::LoadGame(const std::string& path) {
    platform::RemoveStaleTemporaryFiles(path);
    std::string bytes, error;
    SavedGame g;
    // The file is read within kMaxSavedGameBytes and fully checked into a local SavedGame before
    // any member changes, so a refused file leaves the game untouched.
    if (!platform::ReadWholeFile(path, bytes, kMaxSavedGameBytes, &error) || !DecodeSavedGame(bytes, g, &error)) {
        platform::AfxMessageBox(Format(app::Tr(kCannotOpen), path, error), platform::MB_ICONERROR);
        return false;
    }
    sizeSelection_ = g.sizeSelection;
    settings::Write(settings::kPuzzleSizeSelection, sizeSelection_);
    elapsed_ = g.elapsed;
    tiles_ = std::move(g.tiles);
    undo_ = std::move(g.undo);
    points_ = g.points;
    bordersShown_ = false;
    if (view_) view_->BoardRebuilt();
    // The picture named by the file; the loaded arrangement stays as it is.
    if (!g.picturePath.empty()) DecodePicture(g.picturePath, false);
    // The load still succeeds when DecodePicture had to fall back to a built-in picture.
    gamePath_ = path;
    Notify(false);
    dirty_ = false;
    return true;
}

}  // namespace puzzle
