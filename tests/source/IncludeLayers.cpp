/*
 * Reads a layer table out of Markdown and checks quoted includes and build link lines against it.
 * ParseLayerTable turns the first table headed Folder, Layer, Kind into LayerFolder rows. FolderOf
 * maps a slash-separated path to the row whose folder is the longest prefix of it that ends at a
 * slash. CheckIncludes resolves each quoted include of the .h and .cpp files under the rows'
 * folders, and CheckLinks resolves each link of a link line; both look up the two ends with
 * FolderOf. An end that no row holds, a higher layer, or a windows folder reached from a logic one
 * gives a reason.
 */
#include "tests/source/IncludeLayers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace sourcecheck {
namespace {

// Strips spaces, tabs and backticks from both ends, so the cell " `a/ui` " becomes "a/ui" (begin
// 2, end 7, length 4); an all-blank cell gives an empty string.
std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t`");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t`");
    return text.substr(begin, end - begin + 1);
}

// The cells of a table row "| a | b | c |".
std::vector<std::string> Cells(const std::string& row) {
    // The text up to and including the first '|' is dropped, so the leading pipe yields no empty
    // first cell. A closing pipe yields no extra cell because getline finds nothing after it.
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(row.substr(row.find('|') + 1));
    while (std::getline(in, cell, '|')) cells.push_back(Trim(cell));
    // Blanks after the closing pipe, as in "| a | b | ", come back as one empty cell, which is
    // dropped here; an empty cell between two pipes is kept.
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

// A blank or empty line is no table row, so it ends a table.
bool IsTableRow(const std::string& line) {
    const auto first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '|';
}

// Gives the lowercase word used in include reasons; "?" covers a value outside the three
// enumerators.
const char* KindName(FolderKind kind) {
    switch (kind) {
        case FolderKind::Logic: return "logic";
        case FolderKind::Windows: return "windows";
        case FolderKind::Mixed: return "mixed";
    }
    return "?";
}

// True only when the folder is followed by a slash in the path. So "a" holds "a/ui/X.h" and
// "a/uix/X.h", but not "ab/X.h" and not "a" itself.
bool Contains(const std::string& folder, const std::string& path) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Binary mode keeps the '\r' of CRLF lines; the include pattern still matches, since it stops at
// the closing quote.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Skips lines until a header row whose first three cells are exactly Folder, Layer, Kind; extra
// columns are allowed. The next row is taken as the rule and is not inspected. Every later table
// row becomes a LayerFolder until the first line that is not a table row. The first bad row
// returns false and leaves the rows read so far in table.
bool ParseLayerTable(const std::string& markdown, std::vector<LayerFolder>& table, std::string& error) {
    table.clear();
    std::istringstream in(markdown);
    std::string line;
    bool inTable = false;
    bool pastRule = false;
    while (std::getline(in, line)) {
        // Drops the '\r' of CRLF text, so such a file parses the same as one with LF endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inTable) {
            const auto cells = IsTableRow(line) ? Cells(line) : std::vector<std::string>{};
            inTable = cells.size() >= 3 && cells[0] == "Folder" && cells[1] == "Layer" && cells[2] == "Kind";
            continue;
        }
        // Reading stops at the end of the first matching table, so a second table with the same
        // header is never read.
        if (!IsTableRow(line)) break;
        if (!pastRule) {  // the |---|---| line under the header
            pastRule = true;
            continue;
        }
        const auto cells = Cells(line);
        LayerFolder row;
        if (cells.size() < 3 || cells[0].empty()) {
            error = "a row of the layer table has no folder: " + line;
            return false;
        }
        row.folder = cells[0];
        try {
            std::size_t used = 0;
            // stoi throws invalid_argument for "one" and out_of_range for a number too big for
            // int, and both are caught below. "1x" parses as 1 with used 1 against size 2, so it
            // is rejected as well.
            row.layer = std::stoi(cells[1], &used);
            if (used != cells[1].size()) throw std::invalid_argument(cells[1]);
        } catch (const std::exception&) {
            error = "the layer of " + row.folder + " is no number: " + cells[1];
            return false;
        }
        if (cells[2] == "logic")
            row.kind = FolderKind::Logic;
        else if (cells[2] == "windows")
            row.kind = FolderKind::Windows;
        else if (cells[2] == "mixed")
            row.kind = FolderKind::Mixed;
        else {
            error = "the kind of " + row.folder + " is none of logic, windows, mixed: " + cells[2];
            return false;
        }
        table.push_back(row);
    }
    // Covers both a missing header and a header with no data rows; both get this message.
    if (table.empty()) {
        error = "no table with the header | Folder | Layer | Kind |";
        return false;
    }
    return true;
}

// Scans every row and keeps the longer folder when two rows hold the path. For rows "a" and
// "a/ui", "a/ui/X.h" gets "a/ui". Of two equally long folders the earlier row stays, because the
// comparison is strict.
std::optional<LayerFolder> FolderOf(const std::vector<LayerFolder>& table, const std::string& path) {
    std::optional<LayerFolder> best;
    for (const LayerFolder& row : table)
        if (Contains(row.folder, path) && (!best || row.folder.size() > best->folder.size())) best = row;
    return best;
}

std::vector<IncludeViolation> CheckIncludes(const std::filesystem::path& root, const std::vector<LayerFolder>& table) {
    namespace fs = std::filesystem;
    // Matches only quoted includes, with optional blanks before and after '#'. Angle-bracket
    // includes and lines with other text before '#' do not match.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> files;
    for (const LayerFolder& row : table) {
        const fs::path folder = root / row.folder;
        // Rows whose folder is absent under root are skipped, and their files are not searched.
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
                files.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    // A nested folder's files were found from its parent's row too.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    std::vector<IncludeViolation> violations;
    for (const std::string& file : files) {
        const auto from = FolderOf(table, file);
        if (!from) continue;
        std::istringstream in(ReadText(root / file));
        std::string line;
        // Counts from 1, matching the line numbers an editor shows.
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, kInclude)) continue;
            const std::string included = match[1];
            // A name without a slash is taken from the including file's folder, so "Sibling.h" in
            // core/Logic.cpp becomes "core/Sibling.h". Any name with a slash is looked up as a
            // path from the root.
            const std::string path = included.find('/') == std::string::npos
                                         ? fs::path(file).parent_path().generic_string() + "/" + included
                                         : included;
            const auto to = FolderOf(table, path);
            std::string reason;
            // Only the first matching test gives the reason: unlisted, then higher layer, then
            // logic to windows. Includes of a mixed folder pass, and so do includes made from one,
            // at the same or a lower layer.
            if (!to)
                reason = "it is in none of the folders of the layer table";
            else if (to->layer > from->layer)
                reason = to->folder + " (layer " + std::to_string(to->layer) + ") is above " + from->folder +
                         " (layer " + std::to_string(from->layer) + ")";
            else if (from->kind == FolderKind::Logic && to->kind == FolderKind::Windows)
                reason =
                    from->folder + " is " + KindName(from->kind) + " and " + to->folder + " is " + KindName(to->kind);
            if (!reason.empty()) violations.push_back({file, number, included, reason});
        }
    }
    return violations;
}

// Each line is a target, its folder, then tokens "dependency:folder". A line with fewer than two
// words is skipped, and a line with just two has no links to check.
std::vector<std::string> CheckLinks(const std::vector<LayerFolder>& table, const std::string& linkLines) {
    std::vector<std::string> violations;
    std::istringstream lines(linkLines);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string target, folder, link;
        if (!(words >> target >> folder)) continue;
        // The added slash lets a folder match its own row under Contains; "core/fetch/" finds the
        // row "core".
        const auto from = FolderOf(table, folder + "/");
        while (words >> link) {
            // The split is at the last colon. A token without one keeps the whole token as the
            // dependency and an empty folder, and "/" matches no row.
            const auto colon = link.rfind(':');
            const std::string dependency = link.substr(0, colon);
            const std::string linkFolder = colon == std::string::npos ? std::string() : link.substr(colon + 1);
            const auto to = FolderOf(table, linkFolder + "/");
            std::string reason;
            // When the target's own folder is unknown, every link on its line is reported and
            // names that folder.
            if (!from || !to)
                reason = std::string(!from ? folder : linkFolder) + " is in none of the folders of the layer table";
            else if (to->layer > from->layer)
                reason = "layer " + std::to_string(to->layer) + " is above layer " + std::to_string(from->layer);
            else if (from->kind == FolderKind::Logic && to->kind == FolderKind::Windows)
                reason = from->folder + " is logic and " + to->folder + " is windows";
            if (!reason.empty())
                violations.push_back(target + " (" + folder + ") links " + dependency + " (" + linkFolder +
                                     "): " + reason);
        }
    }
    return violations;
}

std::string Describe(const IncludeViolation& v) {
    return v.file + ":" + std::to_string(v.line) + ": includes \"" + v.included + "\": " + v.reason;
}

}  // namespace sourcecheck
