#include "organiser/EarlyParse.h"

#include "organiser/XML2_Reader.h"

#include <sys/stat.h>
#include <exception>
#include <optional>
#include <thread>

namespace organiser {
namespace {

// Which file a path names and how it was: a save replaces the file (another inode), an
// editor may write it in place (another size or time).
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size,
                 static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

struct Parsed {
    std::string path;
    std::optional<Stamp> before;  // taken before the file was read
    std::unique_ptr<XML2_Element> root;
    std::exception_ptr error;
    bool taken = false;
};

struct EarlyParses {
    std::vector<Parsed> files;
    std::thread worker;
    ~EarlyParses() {
        if (worker.joinable()) worker.join();
    }
};

EarlyParses& Early() {
    static EarlyParses early;
    return early;
}

}  // namespace

void StartEarlyParse(std::vector<std::string> paths) {
    EarlyParses& early = Early();
    if (early.worker.joinable()) early.worker.join();
    early.files.clear();
    for (std::string& path : paths) early.files.push_back(Parsed{std::move(path), {}, {}, {}, false});
    // The worker alone touches the list until it is joined.
    early.worker = std::thread([&early] {
        for (Parsed& file : early.files) {
            file.before = StampOf(file.path);
            if (!file.before) continue;  // no file: the load finds that out itself
            try {
                XML2_Reader reader;
                file.root = reader.parseFile(file.path);
            } catch (...) {
                file.error = std::current_exception();
            }
        }
    });
}

void FinishEarlyParse() {
    EarlyParses& early = Early();
    if (early.worker.joinable()) early.worker.join();
}

bool TakeEarlyParse(const std::string& path, std::unique_ptr<XML2_Element>& root) {
    FinishEarlyParse();
    EarlyParses& early = Early();
    for (Parsed& file : early.files) {
        if (file.path != path || file.taken) continue;
        file.taken = true;
        if (!file.before || StampOf(path) != file.before) return false;
        if (file.error) std::rethrow_exception(file.error);
        root = std::move(file.root);
        return true;
    }
    return false;
}

}  // namespace organiser
