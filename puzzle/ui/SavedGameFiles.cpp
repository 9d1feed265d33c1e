/*
 * Saves and opens puzzle games through Qt file dialogs, or through a chooser that SetFileChooser
 * installs. SaveGameFlow and KeepGameAtSessionEnd prefer the file the game already has, then fall
 * back to asking or to the autosave file. OpenGameFlow loads a chosen file and records it as the
 * saved-game path.
 */
#include "puzzle/ui/SavedGameFiles.h"

#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "puzzle/PuzzleGame.h"
#include "puzzle/ui/PuzzleTexts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

namespace puzzle {
namespace {

// This is a function-local static: it stays empty until SetFileChooser sets it.
FileChooser& Chooser() {
    static FileChooser chooser;
    return chooser;
}

std::string Ask(QWidget* owner, bool forSaving) {
    // A set chooser replaces the dialog completely.
    if (Chooser()) return Chooser()(owner, forSaving);
    // The filter needs the translated "All Files", so the texts are registered here.
    RegisterPuzzleTexts();
    const QString filter = QStringLiteral("Puzzle (*.puz);;") + Text("All Files") + QStringLiteral(" (*)");
    QFileDialog dialog(owner, QString(), QString(), filter);
    // Qt's own columns are narrower than the German type names and the dates: each is as
    // wide as what it shows, in a dialog wide enough for them.
    dialog.resize(760, 460);
    // Qt's own dialog tree view is found by its object name. If it is absent, nothing is changed.
    // Column 0, the name, keeps its mode.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.setDefaultSuffix(QStringLiteral("puz"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (forSaving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(QStringLiteral("Default.puz"));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A cancel or an empty selection gives "", which callers read as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace

void SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

bool SaveGameFlow(QWidget* owner, CPuzzleGame& game) {
    if (!game.Dirty()) return false;
    // Saving once is enough: the file the game came from or went to takes it without asking.
    if (!game.GamePath().empty() && platform::FileExists(game.GamePath())) return game.SaveGame(game.GamePath());
    if (!game.SavedGamePath().empty() && platform::FileExists(game.SavedGamePath()))
        return game.SaveGame(game.SavedGamePath());
    std::string path = Ask(owner, true);
    if (path.empty()) return false;
    // A chooser may return a name without a suffix, so "game" becomes "game.puz".
    if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".puz";
    return game.SaveGame(path);
}

std::string AutosavePath() { return platform::DataFolder() + platform::ApplicationName() + "_autosave.puz"; }

bool KeepGameAtSessionEnd(CPuzzleGame& game) {
    if (!game.Dirty()) return true;
    // GamePath is tried first, then SavedGamePath. A path equal to the autosave file falls through
    // to the autosave save below.
    for (const std::string& path : {game.GamePath(), game.SavedGamePath()})
        if (!path.empty() && path != AutosavePath() && platform::FileExists(path)) return game.SaveGame(path);
    return game.SaveGame(AutosavePath());
}

bool OpenGameFlow(QWidget* owner, CPuzzleGame& game) {
    const std::string path = Ask(owner, false);
    if (path.empty()) return false;
    // The saved-game path changes only after a load that succeeded.
    if (!game.LoadGame(path)) return false;
    game.SetSavedGamePath(path);
    return true;
}

}  // namespace puzzle
