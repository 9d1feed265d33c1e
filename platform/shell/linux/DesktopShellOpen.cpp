/*
 * Opens addresses and runs programs through the Linux desktop, and finds the command line of the
 * web-page handler. OpenUrl screens the address, then hands it to QDesktopServices on the
 * application's thread, blocking a worker until that thread has answered. WebPageHandlerCommand
 * asks xdg-mime for the default text/html desktop file id, looks that id up with FindDesktopFile
 * under the XDG data folders, and reads its Exec value with DesktopEntryExec. Run starts a program
 * detached, without a shell.
 */
#include "platform/shell/linux/DesktopShellOpen.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaObject>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <cstdlib>
#include <sstream>

namespace platform {
namespace {

QString ToUtf8QString(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// QDesktopServices belongs to the user-interface thread; link openings run on workers.
bool OpenOnUiThread(const QUrl& url) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // On the application's own thread the call is made directly, since a blocking queued call from
    // that thread to itself would never return.
    if (QThread::currentThread() == app->thread()) return QDesktopServices::openUrl(url);
    bool opened = false;
    // The worker waits until the lambda has run, so capturing url and opened by reference stays
    // valid for the whole call.
    QMetaObject::invokeMethod(
        app, [&] { opened = QDesktopServices::openUrl(url); }, Qt::BlockingQueuedConnection);
    return opened;
}

}  // namespace

int DesktopShellOpen::OpenUrl(const std::string& url) {
    // An address that IsOpenableAddress rejects never reaches the desktop.
    if (!IsOpenableAddress(url)) return SE_ERR_ACCESSDENIED;
    QUrl parsed(ToUtf8QString(url), QUrl::TolerantMode);
    return OpenOnUiThread(parsed) ? kShellOpenSucceeded : SE_ERR_NOASSOC;
}

bool DesktopShellOpen::WebPageHandlerCommand(std::string& commandLine) {
    QProcess query;
    // Waits up to five seconds; a timeout, a crash or a nonzero exit code all mean no handler is
    // known.
    query.start("xdg-mime", {"query", "default", "text/html"});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    std::string id = query.readAllStandardOutput().trimmed().toStdString();
    // An id with a slash could point outside the applications folders, so it is refused.
    if (id.empty() || id.find('/') != std::string::npos) return false;
    std::string path = FindDesktopFile(id);
    std::string text;
    if (path.empty() || !ReadWholeFile(path, text)) return false;
    commandLine = DesktopEntryExec(text);
    return !commandLine.empty();
}

int DesktopShellOpen::Run(const std::vector<std::string>& argv) {
    if (argv.empty()) return SE_ERR_FNF;
    QStringList args;
    // argv[0] is the program and each further element is passed as one argument, with no shell
    // parsing.
    for (std::size_t i = 1; i < argv.size(); ++i) args << ToUtf8QString(argv[i]);
    return QProcess::startDetached(ToUtf8QString(argv[0]), args) ? kShellOpenSucceeded : SE_ERR_FNF;
}

std::string DesktopEntryExec(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Any other group header, such as an action group, ends the readable area until
            // [Desktop Entry] appears again.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.rfind("Exec", 0) != 0) continue;
        std::size_t eq = line.find('=');
        // Only a key that is exactly Exec, with spaces allowed before the equals sign, counts:
        // "Exec = foo %u" gives "foo %u", while "ExecX=bar" is skipped.
        if (eq == std::string::npos || line.find_first_not_of(' ', 4) != eq) continue;
        std::size_t start = line.find_first_not_of(' ', eq + 1);
        std::string value = start == std::string::npos ? std::string() : line.substr(start);
        // The string escapes of the file format come off before the Exec quoting is read.
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                char n = value[++i];
                // \s becomes a space and \n, \t, \r their control characters; any other escaped
                // character, such as a backslash, stands for itself, and a lone trailing backslash
                // is kept.
                out += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
            } else {
                out += value[i];
            }
        }
        // The first matching Exec line wins.
        return out;
    }
    return {};
}

std::string FindDesktopFile(const std::string& id) {
    std::vector<std::string> roots;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The user's folder is searched first, so a user's file hides a system file with the same id.
    if (dataHome && *dataHome)
        roots.push_back(dataHome);
    else if (home && *home)
        roots.push_back(std::string(home) + "/.local/share");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    std::istringstream in(dirs);
    std::string dir;
    while (std::getline(in, dir, ':'))
        if (!dir.empty()) roots.push_back(dir);
    for (const std::string& root : roots) {
        std::string path = root;
        path.append("/applications/").append(id);
        // The id is joined unchanged; the first path that exists is returned.
        if (FileExists(path)) return path;
    }
    return {};
}

}  // namespace platform
