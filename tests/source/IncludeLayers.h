#pragma once
// Checks the product's `#include "…"` lines against the table of layers that
// docs/ARCHITECTURE.md holds: each folder's layer and kind.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sourcecheck {

enum class FolderKind { Logic, Windows, Mixed };

struct LayerFolder {
    std::string folder;  // relative to the repository, "organiser/ui"
    int layer = 0;
    FolderKind kind = FolderKind::Logic;
};

struct IncludeViolation {
    std::string file;  // relative to the repository
    int line = 0;
    std::string included;
    std::string reason;
};

// The rows of the first table in `markdown` whose header is "| Folder | Layer | Kind |".
// False, with a reason, when there is no such table or a row cannot be read.
bool ParseLayerTable(const std::string& markdown, std::vector<LayerFolder>& table, std::string& error);

// The table's row for a path: the longest folder that contains it; nullopt for none.
std::optional<LayerFolder> FolderOf(const std::vector<LayerFolder>& table, const std::string& path);

// Every quoted include of the .h and .cpp files below the table's folders that goes to a
// higher layer, from a logic folder to a window folder, or outside the table's folders.
// An include without a folder names a file beside the including one.
std::vector<IncludeViolation> CheckIncludes(const std::filesystem::path& root, const std::vector<LayerFolder>& table);

// "file:line: includes "x": reason"
std::string Describe(const IncludeViolation& violation);

// The build's link lines, one target a line: "target folder dependency:folder ...", every
// target of ours it links directly or through others. Each link that goes to a higher layer,
// from a logic folder to a window folder, or from or to a folder the table does not know,
// comes back as "target (folder) links dependency (folder): reason".
std::vector<std::string> CheckLinks(const std::vector<LayerFolder>& table, const std::string& linkLines);

}  // namespace sourcecheck
