/*
 * Checks and rewrites addresses before they reach another program, and parses desktop-entry Exec
 * lines. IsOpenableAddress and MailtoWithoutExtras filter what gets opened. SplitExecLine and
 * IsAddressPlaceholder turn a handler's Exec value into an argument list.
 */
#include "platform/shell/ShellOpen.h"

#include <QUrl>

#include <cctype>
#include <string_view>

namespace platform {

bool IsOpenableAddress(const std::string& url) {
    // Tolerant, so that a mail subject may hold spaces; a host must still be a valid one.
    QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::TolerantMode);
    if (url.empty() || !parsed.isValid()) return false;
    QString scheme = parsed.scheme().toLower();
    // mailto needs no host, and its scheme, like the others, is compared after lowering its case.
    if (scheme == "mailto") return true;
    return (scheme == "http" || scheme == "https") && !parsed.host().isEmpty();
}

std::string MailtoWithoutExtras(const std::string& url) {
    constexpr std::string_view kScheme = "mailto:";
    if (url.size() < kScheme.size()) return url;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return url;
    // Recipients end at the first '?' (or a stray '&'); every field after them is looked at.
    const std::size_t end = url.find_first_of("?&", kScheme.size());
    std::string out = url.substr(0, end);
    if (end == std::string::npos) return out;
    const std::string fields = url.substr(end + 1);
    char separator = '?';
    std::size_t start = 0;
    // The <= lets a trailing empty field be read; the last pass sets start to size + 1, which ends
    // the loop.
    while (start <= fields.size()) {
        std::size_t stop = fields.find_first_of("&?", start);
        if (stop == std::string::npos) stop = fields.size();
        const std::string field = fields.substr(start, stop - start);
        std::string name = field.substr(0, field.find('='));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (field.find('=') != std::string::npos && (name == "subject" || name == "body")) {
            out += separator;
            out += field;
            separator = '&';
        }
        start = stop + 1;
    }
    return out;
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
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == '"') {
            // Setting inWord here keeps "" as an empty argument.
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
    // Example: prog "a b" %%x yields prog, a b and %x; a quote left open fails.
    if (quoted) return false;
    if (inWord) argv.push_back(current);
    return !argv.empty();
}

bool IsAddressPlaceholder(const std::string& argument) {
    // Only exact matches count, so an argument that merely contains %u is not a placeholder.
    return argument == "%f" || argument == "%F" || argument == "%u" || argument == "%U";
}

}  // namespace platform
