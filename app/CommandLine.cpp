/*
 * Scans the arguments for the first "--version" or "--help" and returns the text to print. An
 * empty result means the program goes on to start normally.
 */
#include "app/CommandLine.h"

#include "app/AppTitle.h"

#include <cstring>

namespace app {

std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv) {
    // Starts at 1 to skip the program name. The first matching argument decides, so "--help
    // --version" prints the help.
    for (int i = 1; i < argc; ++i) {
        // A null entry is skipped rather than compared.
        if (!argv[i]) continue;
        if (std::strcmp(argv[i], "--version") == 0) return std::string(kAppTitle) + "\n";
        if (std::strcmp(argv[i], "--help") == 0)
            return std::string("Usage: LumoDeskly [--version | --help]\n"
                               "\n") +
                   kAppTitle +
                   ": notes on the desktop, birthday reminders, a daily horoscope, a news ticker\n"
                   "and a picture puzzle on an always-on-top board.\n"
                   "\n"
                   "  --help     show this help and end\n"
                   "  --version  show the version and end\n"
                   "\n"
                   "Any other argument is ignored. Settings live in\n"
                   "$XDG_CONFIG_HOME/Nerovia/LumoDeskly.conf (~/.config when unset).\n";
    }
    return std::nullopt;
}

}  // namespace app
