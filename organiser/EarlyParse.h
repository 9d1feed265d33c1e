#pragma once
// The organiser's data files parsed on a thread of their own while the program starts (the
// window system's set-up waits on the display meanwhile), so that the stores' loads find
// their trees ready. Each parse is taken once, by the load of its file, and only while the
// file is the one that was parsed; otherwise the load reads the file itself.
#include "organiser/XML2_Element.h"

#include <memory>
#include <string>
#include <vector>

namespace organiser {

// Starts parsing the files, one after the other, on one thread. Parses of an earlier call that
// were not taken are dropped.
void StartEarlyParse(std::vector<std::string> paths);

// Waits until the parses started are done.
void FinishEarlyParse();

// Waits for the early parses and hands over the one of `path`: true with its tree in `root`,
// or the parse's exception thrown here. False when there is none (never started, taken
// already, no file then, or the file changed since).
bool TakeEarlyParse(const std::string& path, std::unique_ptr<XML2_Element>& root);

}  // namespace organiser
