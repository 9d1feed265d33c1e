#include "platform/shell/ShellOpen.h"

#include <QUrl>

namespace platform {

bool IsOpenableAddress(const std::string& url) {
    // Tolerant, so that a mail subject may hold spaces; a host must still be a valid one.
    QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::TolerantMode);
    if (url.empty() || !parsed.isValid()) return false;
    QString scheme = parsed.scheme().toLower();
    if (scheme == "mailto") return true;
    return (scheme == "http" || scheme == "https") && !parsed.host().isEmpty();
}

bool SplitExecLine(const std::string& exec, std::vector<std::string>& argv) {
    argv.clear();
    std::string current;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) argv.push_back(current);
            current.clear();
            inWord = false;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            current += '%';
            ++i;
            inWord = true;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (quoted) return false;
    if (inWord) argv.push_back(current);
    return !argv.empty();
}

bool IsAddressPlaceholder(const std::string& argument) {
    return argument == "%f" || argument == "%F" || argument == "%u" || argument == "%U";
}

}  // namespace platform
