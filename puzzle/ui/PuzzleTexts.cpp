/*
 * Puts the puzzle's English–German text pairs into the translator once per process and gives a
 * QString shorthand for translated lookups.
 */
#include "puzzle/ui/PuzzleTexts.h"

#include "app/Translator.h"
#include "platform/TextCodec.h"

namespace puzzle {

void RegisterPuzzleTexts() {
    // The static flag turns every call after the first into a no-op, so callers can register
    // before each use without adding duplicates.
    static bool done = false;
    if (done) return;
    done = true;
    static const struct {
        const char* english;
        const char* german;
    } pairs[] = {
        {"Do you want to save this game", "Wollen sie das Spiel speichern@"},
        {"Do you want to stop this game", "Wollen sie das Spiel abbrechen@"},
        {"Game over", "Spielende@"},
        {"&Undo", "&Rücksetzen@"},
        {"&Rules...", "&Spielregel@"},
        {"Time:", "Zeit:@"},
        {"Moves:", "Züge:@"},
        {"True / False", "Richtig / Falsch@"},
        {"New Puzzle", "Neues Puzzle@"},
        {"Open Puzzle", "Puzzle öffnen@"},
        {"Save Puzzle", "Puzzle speichern@"},
        {"Pieces:", "Teile@"},
        {"True", "Richtig@"},
        {"False", "Falsch@"},
        {"Game", "Spiel@"},
        {"Options", "Optionen@"},
        {"Continue the last game?", "Das letzte Spiel fortsetzen?@"},
        {"All Files", "Alle Dateien@"},
    };
    // The pairs go in as UTF-8, which the German umlauts in the literals need.
    for (const auto& p : pairs) app::AddPairUtf8(p.english, p.german);
}

// The text goes through app::Tr and is then converted to QString.
QString Text(const char* english) { return platform::ToQString(app::Tr(english)); }

}  // namespace puzzle
