// A profile, data, cache and temporary folder of the benchmark run's own under $TMPDIR, so a
// run never touches the user's notes; the caller removes the returned folder at the end.
#pragma once

#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

inline std::string IsolatedProfile(const std::string& name) {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/deskly-" + name + "-XXXXXX";
    if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
    for (const char* sub : {"config", "data", "cache", "tmp", "program"})
        std::filesystem::create_directories(dir + "/" + sub);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
    ::setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
    platform::OverrideApplicationName("LumoDeskly");
    platform::OverrideModuleFolder(dir + "/program");
    return dir;
}

}  // namespace bench
