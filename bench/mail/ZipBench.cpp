// Our ZIP writer packing the program file (the real executable, or the file given as the
// first argument) beside Info-ZIP's `zip -9` on the same file, in one run. Printed at the
// end: time and size ratios (ours / zip's: below 1 means faster or smaller). `zip` is timed
// as a whole process, so ours is timed writing its archive to disk as well.
#include "mail/ZipWriter.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

// The process's environment, handed unchanged to zip through posix_spawnp.
extern char** environ;

namespace {

std::string g_program = DESKLY_EXECUTABLE;
std::string g_folder;
// Filled by Record under the keys "deskly" and "zip -9" and read by main for the ratios.
std::map<std::string, double> g_seconds;
std::map<std::string, long long> g_sizes;

// Size in bytes, or -1 when stat fails, as when an archive was not written.
long long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

void Record(const std::string& name, benchmark::State& state, double seconds, const std::string& archive) {
    // Mean seconds per iteration: five runs totalling 1.5 s give 0.3 s.
    g_seconds[name] = seconds / static_cast<double>(state.iterations());
    g_sizes[name] = FileSize(archive);
    state.counters["archive_bytes"] = static_cast<double>(g_sizes[name]);
    // Throughput counts the input file's bytes, not the archive's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(g_program));
}

void BM_Pack_Deskly(benchmark::State& state) {
    const std::string archive = g_folder + "/deskly.zip";
    double seconds = 0;
    for (auto _ : state) {
        // Each iteration's own time is summed by hand so that it covers the same span as zip's,
        // including the whole write to disk.
        auto start = std::chrono::steady_clock::now();
        std::string error;
        if (!mail::WriteZipArchive(g_program, "LumoDeskly", archive, &error)) state.SkipWithError(error.c_str());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Record("deskly", state, seconds, archive);
}

void BM_Pack_Zip9(benchmark::State& state) {
    const std::string archive = g_folder + "/zip9.zip";
    double seconds = 0;
    for (auto _ : state) {
        ::unlink(archive.c_str());
        // Copies, because argv needs writable char pointers.
        std::string out = archive, in = g_program;
        char* argv[] = {const_cast<char*>("zip"),
                        const_cast<char*>("-9"),
                        const_cast<char*>("-q"),
                        const_cast<char*>("-j"),
                        out.data(),
                        in.data(),
                        nullptr};
        // The clock covers starting the zip process, its work and the wait for it to end.
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = 0;
        // Any of these is a failure: the spawn fails, waitpid returns another pid, zip ends by a
        // signal, or it exits non-zero.
        if (::posix_spawnp(&pid, "zip", nullptr, nullptr, argv, environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zip -9 did not run");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Record("zip -9", state, seconds, archive);
}

// Five iterations each, fixed rather than chosen by the library.
BENCHMARK(BM_Pack_Deskly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Pack_Zip9)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Read after benchmark::Initialize, which has already removed its own flags from argv.
    if (argc > 1) g_program = argv[1];
    char folder[] = "/tmp/deskly-zip-bench-XXXXXX";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        g_folder = std::string(tmp) + "/deskly-zip-bench-XXXXXX";
    else
        g_folder = folder;
    // mkdtemp replaces the XXXXXX in place, so g_folder then names the new folder.
    if (!::mkdtemp(g_folder.data())) return 1;
    std::printf("Packing %s (%lld bytes)\n", g_program.c_str(), FileSize(g_program));
    benchmark::RunSpecifiedBenchmarks();
    // Ratios are printed only when both ran and zip's time and size are positive, so there is no
    // division by zero.
    if (g_seconds.count("deskly") && g_seconds.count("zip -9") && g_seconds["zip -9"] > 0 && g_sizes["zip -9"] > 0)
        std::printf("ours / zip -9: time %.2f, size %.4f (%lld / %lld bytes)\n",
                    g_seconds["deskly"] / g_seconds["zip -9"],
                    static_cast<double>(g_sizes["deskly"]) / static_cast<double>(g_sizes["zip -9"]), g_sizes["deskly"],
                    g_sizes["zip -9"]);
    ::unlink((g_folder + "/deskly.zip").c_str());
    ::unlink((g_folder + "/zip9.zip").c_str());
    ::rmdir(g_folder.c_str());
    benchmark::Shutdown();
    return 0;
}
