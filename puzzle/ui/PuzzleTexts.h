#pragma once
// The puzzle windows' texts: German pairs registered once, and the shorthand that shows a
// text in the user's language.
#include <QString>

namespace puzzle {

void RegisterPuzzleTexts();
QString Text(const char* english);

}  // namespace puzzle
