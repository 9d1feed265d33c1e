/*
 * Holds five lists of ten entries and converts them to and from the archive encoding. The order is
 * the last name, then for each mode in turn each entry's name, 32-bit date and 32-bit moves. Load
 * reads the file bounded by kMaxFileBytes and accepts it only through DecodeWhole; any other
 * regular file goes to KeepDamagedFile. Save encodes first and writes only when every date fits.
 * Insert shifts a list down to place a new score, and Qualifies compares against the last entry.
 */
#include "puzzle/HighScoreData.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "puzzle/Archive.h"

#include <sys/stat.h>
#include <algorithm>

namespace puzzle {

CHighScoreDataEntry::CHighScoreDataEntry() : date(platform::Clock::Time()) {}

CHighScoreData::CHighScoreData() : lastName_(platform::UserName()) {}

std::string CHighScoreData::FilePath() { return platform::DataFolder() + platform::ApplicationName() + ".hs"; }

void CHighScoreData::SetMode(int mode) {
    if (mode >= 0 && mode < kModeCount) mode_ = mode;
}

int CHighScoreData::Decode(std::string_view bytes) {
    // Input past kMaxFileBytes is ignored; entries read before a failure stay in place, and the
    // rest keep their earlier values.
    ArchiveReader in(bytes.substr(0, std::min(bytes.size(), kMaxFileBytes)));
    int taken = -1;
    try {
        lastName_ = in.String();
        taken = 0;
        for (auto& list : lists_) {
            for (auto& entry : list) {
                CHighScoreDataEntry e;
                e.name = in.String();
                e.date = in.U32();
                e.moves = in.U32();
                entry = std::move(e);
                ++taken;
            }
        }
    } catch (const ArchiveError&) {}
    return taken;
}

bool CHighScoreData::Encode(std::string& bytes) const {
    ArchiveWriter out;
    out.String(lastName_);
    for (const auto& list : lists_) {
        for (const auto& e : list) {
            // Checked before anything is assigned, so a failure leaves `bytes` as it was.
            if (e.date < 0 || e.date > 0xFFFFFFFFll) return false;
            out.String(e.name);
            out.U32(static_cast<std::uint32_t>(e.date));
            out.U32(e.moves);
        }
    }
    bytes = out.Bytes();
    return true;
}

bool CHighScoreData::DecodeWhole(std::string_view bytes) {
    // Read into a separate object, so a failure part-way changes nothing here.
    CHighScoreData read;
    ArchiveReader in(bytes);
    try {
        read.lastName_ = in.String();
        for (auto& list : read.lists_)
            for (auto& entry : list) {
                entry.name = in.String();
                entry.date = in.U32();
                entry.moves = in.U32();
            }
    } catch (const ArchiveError&) {
        return false;
    }
    if (in.Remaining() != 0) return false;
    for (auto& list : read.lists_)
        std::stable_sort(list.begin(), list.end(), [](const CHighScoreDataEntry& a, const CHighScoreDataEntry& b) {
            return a.moves != b.moves ? a.moves < b.moves : a.date < b.date;
        });
    lastName_ = std::move(read.lastName_);
    lists_ = std::move(read.lists_);
    return true;
}

CHighScoreData::FileState CHighScoreData::Load(const std::string& path) {
    keptAs_.clear();
    platform::RemoveStaleTemporaryFiles(path);
    std::string bytes;
    if (platform::ReadWholeFile(path, bytes, kMaxFileBytes) && DecodeWhole(bytes)) return FileState::Whole;
    // Only a regular file of ours is moved; whatever else stands there is replaced on saving.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileState::Missing;
    return platform::KeepDamagedFile(path, keptAs_) == 0 ? FileState::KeptAside : FileState::Unreadable;
}

bool CHighScoreData::Save(const std::string& path) const {
    std::string bytes;
    return Encode(bytes) && platform::WriteFileAtomically(path, bytes);
}

bool CHighScoreData::Qualifies(std::uint32_t moves, int mode) const {
    if (mode < 0 || mode >= kModeCount) return false;
    // Compares with the last entry only; equal moves do not qualify.
    return lists_[static_cast<std::size_t>(mode)].back().moves > moves;
}

int CHighScoreData::Insert(const std::string& name, std::uint32_t moves, int mode) {
    if (mode < 0 || mode >= kModeCount) return -1;
    // Set before the search, so even a score that does not enter makes this the shown mode.
    mode_ = mode;
    List& list = lists_[static_cast<std::size_t>(mode)];
    for (int i = 0; i < kEntriesPerMode; ++i) {
        // Strictly greater, so a tie goes below existing equals: with moves 10, 12, 12, 999, ...,
        // inserting 12 lands at index 3, and the old tenth entry drops off.
        if (list[static_cast<std::size_t>(i)].moves > moves) {
            for (int j = kEntriesPerMode - 1; j > i; --j)
                list[static_cast<std::size_t>(j)] = list[static_cast<std::size_t>(j - 1)];
            list[static_cast<std::size_t>(i)] = CHighScoreDataEntry(name, platform::Clock::Time(), moves);
            lastName_ = name;
            return i;
        }
    }
    return -1;
}

}  // namespace puzzle
