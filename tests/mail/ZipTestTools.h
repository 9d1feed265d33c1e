#pragma once
// Outside judges of an archive: Python's zipfile and unzip.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace ziptest {

struct Tool {
    int exitCode = -1;
    std::string output;
};

// Runs a tool with its output and errors in one text, for at most two minutes. Spawned the
// way the program spawns its helpers: QProcess starts its child in the parent's memory
// behind the ThreadSanitizer's back, which leaves that build's bookkeeping wrong for the
// rest of the test program.
inline Tool Run(const QString& program, const QStringList& args) {
    Tool t;
    std::vector<std::string> words{program.toStdString()};
    for (const QString& a : args) words.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return t;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    pid_t pid = -1;
    const bool started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool finished = false;
    while (started) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd in{fds[0], POLLIN, 0};
        if (left <= 0) break;
        const int ready = ::poll(&in, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            finished = n == 0;
            break;
        }
        t.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (!started) return t;
    if (!finished) ::kill(pid, SIGKILL);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && finished && WIFEXITED(status)) t.exitCode = WEXITSTATUS(status);
    return t;
}

// Python opens the archive, checks every CRC, and unpacks it into `folder`. The output
// lists the entries as "name method size".
inline Tool PythonUnpack(const std::string& archive, const std::string& folder) {
    const char* script = "import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "bad = z.testzip()\n"
                         "if bad is not None: sys.exit('bad entry ' + bad)\n"
                         "for i in z.infolist(): print(i.filename, i.compress_type, i.file_size)\n"
                         "z.extractall(sys.argv[2])\n";
    return Run("python3", {"-c", script, QString::fromStdString(archive), QString::fromStdString(folder)});
}

// Python's view of every entry, one line each in directory order:
// "name method size mode YYYY-MM-DD hh:mm:ss", the mode in octal.
inline Tool PythonListing(const std::string& archive) {
    const char* script = "import sys, zipfile\n"
                         "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                         "    print(i.filename, i.compress_type, i.file_size, '%o' % (i.external_attr >> 16),\n"
                         "          '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time)\n";
    return Run("python3", {"-c", script, QString::fromStdString(archive)});
}

inline Tool UnzipTest(const std::string& archive) { return Run("unzip", {"-t", QString::fromStdString(archive)}); }

}  // namespace ziptest
