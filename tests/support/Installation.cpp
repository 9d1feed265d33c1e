/*
 * Builds a self-contained installation in a fresh folder from MakeTempDir, with program, config,
 * data, cache and runtime subfolders, a copy of the executable and, when one sits beside it, the
 * fetch helper. Environment() points the XDG folders and HOME at those subfolders, so a process
 * launched through Start() keeps its profile at ProfilePath(). Tests read and seed that profile
 * through QSettings in INI form. The constructor already seeds the content server setting, so
 * every launch sees it.
 */
#include "tests/support/Installation.h"

#include "platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <QSettings>
#include <filesystem>

namespace testenv {

namespace fs = std::filesystem;

Installation::Installation(const std::string& executable) : root_(MakeTempDir("install")) {
    for (const char* sub : {"program", "config", "data", "cache", "runtime"}) fs::create_directories(root_ + sub);
    // The XDG base directory specification expects the runtime folder to be accessible to its
    // owner alone.
    fs::permissions(root_ + "runtime", fs::perms::owner_all);
    fs::copy_file(executable, root_ + "program/LumoDeskly");
    // The fetch helper the build put beside the program, so the copy downloads for real.
    const fs::path helper = fs::path(executable).parent_path() / platform::kFetchProgramName;
    if (fs::exists(helper)) fs::copy_file(helper, root_ + "program/" + platform::kFetchProgramName);
    // Tests never reach beyond loopback: nothing listens on this port, so every transfer
    // fails at once unless a test points the program at its own server.
    SetProfileString("CLumoDesklyDlg", "strContentServer", "http://127.0.0.1:9");
}

// Starts from the test process's own environment and then overrides it. A null or empty platform
// removes QT_QPA_PLATFORM, so the child uses the display's default.
QProcessEnvironment Installation::Environment(const char* lang, const char* platform) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(root_ + "config"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(root_ + "data"));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(root_ + "cache"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root_ + "runtime"));
    env.insert("HOME", QString::fromStdString(root_));
    if (platform && *platform)
        env.insert("QT_QPA_PLATFORM", platform);
    else
        env.remove("QT_QPA_PLATFORM");
    // LC_ALL and LC_MESSAGES would take precedence over LANG, so they are removed for `lang` to
    // decide.
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    env.insert("LANG", lang);
    return env;
}

void Installation::Start(QProcess& p, const QProcessEnvironment& env) const {
    p.setProcessEnvironment(env);
    p.setProgram(QString::fromStdString(root_ + "program/LumoDeskly"));
    p.start();
    // The result of the wait is not checked; callers read the process state from `p`.
    p.waitForStarted(10000);
}

int Installation::LaunchCount() const {
    // The profile is read again on each call, so values written by the running program are seen;
    // the result is 0 while the file or key is absent.
    QSettings s(QString::fromStdString(ProfilePath()), QSettings::IniFormat);
    return s.value("CLumoDesklyApp/LC", 0).toInt();
}

bool Installation::WaitForLaunchCount(int n) const {
    return WaitUntil([&] { return LaunchCount() >= n; });
}

void Installation::SetProfileString(const char* section, const char* key, const std::string& value) const {
    QSettings s(QString::fromStdString(ProfilePath()), QSettings::IniFormat);
    s.setValue(QString::fromLatin1(section) + "/" + key, QString::fromStdString(value));
    // sync writes the file at once, so a program started next reads the value.
    s.sync();
}

bool WaitForFile(const std::string& path, int seconds) {
    // Seconds become milliseconds for WaitUntil, for example 3 becomes 3000.
    return WaitUntil([&] { return fs::exists(path); }, seconds * 1000);
}

}  // namespace testenv
