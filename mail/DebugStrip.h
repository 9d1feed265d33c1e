#pragma once
// A program file as a friend needs it: without what only a debugger reads. A build with
// debug information is many times the size of the program itself.
#include <string>

namespace mail {

// Removes from a 64-bit little-endian ELF image the sections that are not loaded and serve
// only debuggers: ".debug*" and ".zdebug*", the symbol table and its string table. Loaded
// bytes stay where they are. False, with `image` unchanged, when there is nothing to remove
// or the file is not laid out so that removing them is safe (then it is packed as it is).
bool StripDebugInformation(std::string& image);

}  // namespace mail
