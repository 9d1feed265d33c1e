/*
 * Switches starting with the session on and off by writing or deleting a desktop entry file in the
 * user's autostart folder. It keeps a matching line in the installer's uninstall list in the
 * working folder. ToggleAutostart decides by whether the entry file exists, edits the list's text
 * in memory and writes it back only when the edit changed it, then writes or removes the entry.
 * Values written into the entry are escaped so that a path or name cannot break the file's
 * key=value lines.
 */
#include "platform/shell/Autostart.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Keeps each value on one line; a raw newline or carriage return in a name or path would otherwise
// start a new key.
std::string ReplaceNewlines(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// A string value of the desktop entry format: a backslash is written twice.
std::string StringValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return ReplaceNewlines(out);
}

}  // namespace

std::string AutostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is absolute; an unset or empty HOME falls back to the
    // current folder.
    if (config && config[0] == '/') return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/autostart";
}

std::string AutostartLinkPath() {
    std::string name = kProductName;
    if (name.empty()) name = ApplicationName();
    return AutostartFolder() + "/" + name + ".desktop";
}

std::string UninstallLine() { return AutostartLinkPath() + "=<new>\n"; }

bool IsAutostartOn() { return FileExists(AutostartLinkPath()); }

bool InsertUninstallLine(std::string& list, const std::string& line) {
    if (list.find(line) != std::string::npos) return false;
    const std::size_t header = list.find("[Files]");
    if (header == std::string::npos) return false;
    // 7 is the length of "[Files]". Example: in "[Files]\r\nA=1" the line goes in at offset 9,
    // before "A=1". A header at the very end of the text first gets a "\n".
    std::size_t at = header + 7;
    // After the header's own line end, whichever kind it is.
    if (list.compare(at, 2, "\r\n") == 0)
        at += 2;
    else if (at < list.size() && list[at] == '\n')
        at += 1;
    else
        list.insert(at++, "\n");
    list.insert(at, line);
    return true;
}

bool RemoveUninstallLine(std::string& list, const std::string& line) {
    const std::size_t at = list.find(line);
    if (at == std::string::npos) return false;
    list.erase(at, line.size());
    return true;
}

std::string QuoteExecArgument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        // This is the Exec layer: inside double quotes these four characters need a backslash, and
        // a literal '%' is doubled so it is not read as a field code. Example: a\b becomes "a\\b"
        // here and "a\\\\b" after the second layer.
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    // The file format's own escapes come on top: a backslash is written twice.
    std::string escaped;
    for (char c : out) {
        if (c == '\\')
            escaped += "\\\\";
        else
            escaped += c;
    }
    return ReplaceNewlines(escaped);
}

std::string AutostartEntryText(const std::string& programPath, const std::string& description) {
    std::string name = kProductName;
    if (name.empty()) name = description;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           ReplaceNewlines(name) +
           "\n"
           "Comment=" +
           ReplaceNewlines(description) +
           "\n"
           "Exec=" +
           QuoteExecArgument(programPath) +
           "\n"
           // Once the program is removed, the session skips the entry instead of failing
           // to start it at every login.
           "TryExec=" +
           StringValue(programPath) +
           "\n"
           "Terminal=false\n";
}

void ToggleAutostart() {
    const std::string link = AutostartLinkPath();
    const std::string line = UninstallLine();
    std::string list;
    // Without a readable list, only the entry file itself is changed.
    const bool haveList = ReadWholeFile(kUninstallList, list);
    if (!IsAutostartOn()) {
        if (haveList && InsertUninstallLine(list, line)) WriteFileAtomically(kUninstallList, list);
        if (!MakeFolder(AutostartFolder(), 0700)) return;
        WriteFileAtomically(link, AutostartEntryText(ModulePath(), ApplicationName()));
    } else {
        if (haveList && RemoveUninstallLine(list, line)) WriteFileAtomically(kUninstallList, list);
        std::remove(link.c_str());  // a failure leaves the entry; nothing else to do
    }
}

}  // namespace platform
