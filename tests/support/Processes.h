#pragma once
// Processes seen through /proc: the children of a process, and whether one has ended.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace testenv {

struct ProcessStat {
    std::string name;  // the kernel's short name, at most 15 characters
    char state = '?';
    int parent = 0;
};

// False when the process no longer exists.
inline bool ReadProcessStat(int pid, ProcessStat& stat) {
    std::string text;
    try {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        // The process ended between the open and the read (the read fails with ESRCH).
        return false;
    }
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    stat.name = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 1));
    rest >> stat.state >> stat.parent;
    return static_cast<bool>(rest);
}

// The children of `parent`, zombies included; only those of that short name when one is given.
inline std::vector<int> ChildProcesses(int parent, const std::string& name = {}) {
    std::vector<int> children;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string id = entry.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessStat stat;
        if (ReadProcessStat(std::stoi(id), stat) && stat.parent == parent && (name.empty() || stat.name == name))
            children.push_back(std::stoi(id));
    }
    return children;
}

// True once the process has ended (gone, or a zombie waiting for its parent).
inline bool ProcessEnded(int pid) {
    ProcessStat stat;
    return !ReadProcessStat(pid, stat) || stat.state == 'Z' || stat.state == 'X';
}

}  // namespace testenv
