#pragma once
// Saving and opening games through the file dialogs.
#include <functional>
#include <string>

class QWidget;

namespace puzzle {

class CPuzzleGame;

// Asks for a file name: for saving (may not exist yet) or opening. "" means cancelled.
using FileChooser = std::function<std::string(QWidget* owner, bool forSaving)>;
// Tests answer the file dialogs; nullptr brings back the dialogs.
void SetFileChooser(FileChooser chooser);

// Nothing when the game has no changes; without asking to the file the game was opened
// from or last saved to, or to the saved-game path, when that file exists; otherwise to a
// chosen file, which becomes the game's file (not the saved-game path that Stop goes back
// to). True when the game was saved.
bool SaveGameFlow(QWidget* owner, CPuzzleGame& game);
// A chosen file loaded; it becomes the saved-game path, so the next Start keeps it.
bool OpenGameFlow(QWidget* owner, CPuzzleGame& game);

// "<data folder>/<program name>_autosave.puz": the game the end of a session kept because
// it had no file of its own.
std::string AutosavePath();
// The end of the session: a changed game is saved without asking, to its own file (as
// SaveGameFlow would) or, when it has none, as the autosave game. True when nothing is lost.
bool KeepGameAtSessionEnd(CPuzzleGame& game);

}  // namespace puzzle
