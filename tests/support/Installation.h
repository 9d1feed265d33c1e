#pragma once
// A copy of the real program (and of the fetch helper beside it) in a folder of its own,
// with an isolated profile, for tests that run it as a process (its data files then stay
// inside the test).
#include <QProcess>
#include <QProcessEnvironment>
#include <string>

namespace testenv {

class Installation {
public:
    explicit Installation(const std::string& executable);

    // The environment of a user with this locale; QT_QPA_PLATFORM as given ("" keeps the display's).
    QProcessEnvironment Environment(const char* lang = "en_US.UTF-8", const char* platform = "offscreen") const;
    void Start(QProcess& process, const QProcessEnvironment& env) const;

    std::string ProfilePath() const { return root_ + "config/Nerovia/LumoDeskly.conf"; }
    std::string ProgramFolder() const { return root_ + "program/"; }
    std::string CacheFolder() const { return root_ + "cache/LumoDeskly/"; }
    std::string Path(const std::string& relative) const { return root_ + relative; }

    int LaunchCount() const;
    // Waits until the counter reaches n: the board is then about to run.
    bool WaitForLaunchCount(int n) const;
    // Writes a string value into the profile before the program starts.
    void SetProfileString(const char* section, const char* key, const std::string& value) const;

private:
    std::string root_;
};

// Waits for a file to exist, up to the given seconds.
bool WaitForFile(const std::string& path, int seconds);

}  // namespace testenv
