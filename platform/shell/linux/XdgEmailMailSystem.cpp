#include "platform/shell/linux/XdgEmailMailSystem.h"

#include "platform/TextCodec.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {
namespace {

std::string Utf8(const std::string& core) { return ToQString(core).toUtf8().toStdString(); }

}  // namespace

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir.front() != '/') continue;  // never the current folder
        std::string candidate = dir;
        candidate.append("/").append(name);
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string XdgEmailMailSystem::Program() {
    std::call_once(found_, [this] { program_ = FindOnPath("xdg-email"); });
    return program_;
}

bool XdgEmailMailSystem::Available() { return !Program().empty(); }

std::vector<std::string> XdgEmailMailSystem::Arguments(const MailMessage& message) {
    std::vector<std::string> args{"--utf8"};
    // xdg-email refuses an option without a value, so empty texts are left out.
    if (!message.subject.empty()) args.insert(args.end(), {"--subject", Utf8(message.subject)});
    if (!message.noteText.empty()) args.insert(args.end(), {"--body", Utf8(message.noteText)});
    for (const MailAttachment& a : message.attachments) args.insert(args.end(), {"--attach", a.path});
    for (const std::string& r : message.recipients) args.push_back(Utf8(r));
    return args;
}

int XdgEmailMailSystem::Send(const MailMessage& message, std::stop_token stop) {
    const std::string program = Program();
    if (program.empty()) return kMailFailure;
    // An address that xdg-email would read as an option or as a whole mailto: link is no address.
    for (const std::string& r : message.recipients)
        if (!RecipientUsable(r)) return kMailFailure;

    std::vector<std::string> args = Arguments(message);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return kMailFailure;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds_);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : kMailFailure;
        if (done < 0 && errno != EINTR) return kMailFailure;
        // Past the deadline, or the program is ending: the mail program goes on without us.
        if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Still running: the mail program has the mail open and stays until the user is done;
    // reaped here unless the program ends first.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return kMailSuccess;
}

}  // namespace platform
