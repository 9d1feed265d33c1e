#pragma once
// The high-score lists: ten best games per playing mode, fewest moves first, kept in one
// file beside the program ("LumoDeskly.hs"). A file that does not hold exactly the fifty
// entries is damaged: it is kept aside under a dated name and the lists start afresh.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace puzzle {

struct CHighScoreDataEntry {
    CHighScoreDataEntry();
    CHighScoreDataEntry(std::string entryName, std::int64_t entryDate, std::uint32_t entryMoves)
        : name(std::move(entryName)), date(entryDate), moves(entryMoves) {}

    std::string name = "Lumo Deskly";
    std::int64_t date = 0;  // seconds since 1970-01-01 00:00 UTC
    std::uint32_t moves = 999;
    bool operator==(const CHighScoreDataEntry&) const = default;
};

class CHighScoreData {
public:
    static constexpr int kModeCount = 5;
    static constexpr int kEntriesPerMode = 10;
    // Far above fifty entries of real names.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    using List = std::array<CHighScoreDataEntry, kEntriesPerMode>;

    // Fifty default entries dated now; lastName the user's login name.
    CHighScoreData();

    // "<data folder>/<program name>.hs".
    static std::string FilePath();

    // What Load found.
    enum class FileState {
        Missing,     // no file, or something that is no regular file: the lists start afresh
        Whole,       // the fifty entries, each list sorted fewest moves first
        KeptAside,   // damaged (empty, cut short, too large, bytes after the last entry):
                     // renamed to KeptAs(); the lists start afresh
        Unreadable,  // a file that could be neither read nor moved: never to be written over
    };
    FileState Load(const std::string& path);
    const std::string& KeptAs() const { return keptAs_; }
    // Atomic; false (and the old file untouched) when a date does not fit in 32 bits or the
    // file cannot be written.
    bool Save(const std::string& path) const;

    // Reads from bytes; the number of entries taken (0-50), or -1 when not even the last
    // name could be read.
    int Decode(std::string_view bytes);
    // The bytes as a whole file: exactly fifty entries and nothing after them, each list then
    // sorted fewest moves first (earlier dates first among equals). Anything else leaves the
    // lists and the last name as they were and gives false.
    bool DecodeWhole(std::string_view bytes);
    bool Encode(std::string& bytes) const;

    // A game of `moves` moves beats the tenth entry of `mode`.
    bool Qualifies(std::uint32_t moves, int mode) const;
    // Enters the score below every entry with as few moves; the index, or -1 when it does not
    // enter. The mode becomes the shown mode either way.
    int Insert(const std::string& name, std::uint32_t moves, int mode);

    int ModeCount() const { return modeCount_; }
    void SetModeCount(int count) { modeCount_ = count; }
    int Mode() const { return mode_; }
    void SetMode(int mode);
    const std::string& LastName() const { return lastName_; }
    void SetLastName(const std::string& name) { lastName_ = name; }
    const List& Entries(int mode) const { return lists_.at(static_cast<std::size_t>(mode)); }

private:
    int modeCount_ = kModeCount;
    int mode_ = 0;
    std::string lastName_;
    std::array<List, kModeCount> lists_;
    std::string keptAs_;
};

// English names of the playing modes, by mode number.
inline constexpr const char* kModeNames[CHighScoreData::kModeCount] = {"Beginner", "Average", "Amateur", "Intermediate",
                                                                       "Professional"};

}  // namespace puzzle
