#pragma once
// The two arguments a command line can use: "--version" and "--help" print and end the
// program before anything else starts. Every other argument is ignored.
#include <optional>
#include <string>

namespace app {

// The text to print for the first of "--version" or "--help" among the arguments, if any.
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv);

}  // namespace app
