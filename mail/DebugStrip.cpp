/*
 * Removes non-loaded debug sections from a 64-bit little-endian ELF image held in memory. It reads
 * the ELF header, the program headers and the section headers with explicit little-endian reads.
 * It marks debug sections and non-loaded symbol tables, together with their string tables, to be
 * dropped, then checks that nothing kept depends on them. The output copies the loaded prefix
 * verbatim, appends the kept non-loaded sections re-aligned, and ends with a rebuilt section
 * header table whose links are renumbered. Every failing check returns false before image is
 * assigned.
 */
#include "mail/DebugStrip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mail {
namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kSectionSize = 64;
constexpr std::size_t kSegmentSize = 56;
constexpr std::uint32_t kTypeSymtab = 2;
constexpr std::uint32_t kTypeRela = 4;
constexpr std::uint32_t kTypeNobits = 8;
constexpr std::uint32_t kTypeRel = 9;
constexpr std::uint64_t kFlagAlloc = 0x2;
constexpr std::uint64_t kFlagInfoLink = 0x40;

// Reads size bytes at `at` as a little-endian number, with no bounds check of its own; e.g. bytes
// 34 12 read with size 2 give 0x1234.
std::uint64_t Get(const std::string& b, std::size_t at, int size) {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

void Set(std::string& b, std::size_t at, int size, std::uint64_t v) {
    for (int i = 0; i < size; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// One section header's fields, decoded once; header keeps the raw bytes, so only offset, link and
// info need patching when it is written back.
struct Section {
    std::string header;  // the 64 bytes of its header
    std::string name;
    std::uint32_t type = 0;
    std::uint64_t flags = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
    std::uint32_t info = 0;
    std::uint64_t align = 0;
    bool drop = false;
};

// Relocation sections and sections flagged info-link hold a section index in info, so that index
// must be renumbered too.
bool InfoIsSection(const Section& s) { return s.type == kTypeRel || s.type == kTypeRela || (s.flags & kFlagInfoLink); }

bool DebugName(const std::string& name) { return name.starts_with(".debug") || name.starts_with(".zdebug"); }

}  // namespace

bool StripDebugInformation(std::string& image) {
    const std::string& b = image;
    if (b.size() < kHeaderSize ||
        b.compare(0, 4,
                  "\x7f"
                  "ELF") != 0 ||
        b[4] != 2 || b[5] != 1)
        return false;
    // Standard ELF header field offsets: where the program and section header tables are, their
    // entry sizes and counts, and the index of the section-name table.
    const std::uint64_t phoff = Get(b, 0x20, 8), shoff = Get(b, 0x28, 8);
    const std::uint64_t phentsize = Get(b, 0x36, 2), phnum = Get(b, 0x38, 2);
    const std::uint64_t shentsize = Get(b, 0x3A, 2), shnum = Get(b, 0x3C, 2), shstrndx = Get(b, 0x3E, 2);
    // Extended section numbering (counts that do not fit the header) is left alone.
    if (shentsize != kSectionSize || shnum == 0 || shstrndx == 0 || shstrndx >= shnum) return false;
    if (phnum != 0 && phentsize != kSegmentSize) return false;
    // The comparisons subtract from the image size instead of adding to offsets, so they cannot
    // overflow.
    if (shoff > b.size() || shnum * kSectionSize > b.size() - shoff) return false;
    if (phoff > b.size() || phnum * kSegmentSize > b.size() - phoff) return false;

    // Everything the segments load, and the headers themselves, stays byte for byte.
    std::uint64_t loadedEnd = std::max<std::uint64_t>(kHeaderSize, phoff + phnum * kSegmentSize);
    // loadedEnd becomes the highest file offset that any segment loads, or the end of the headers;
    // everything before it is copied unchanged.
    for (std::uint64_t i = 0; i < phnum; ++i) {
        const std::size_t at = static_cast<std::size_t>(phoff + i * kSegmentSize);
        const std::uint64_t offset = Get(b, at + 8, 8), filesz = Get(b, at + 32, 8);
        if (offset > b.size() || filesz > b.size() - offset) return false;
        loadedEnd = std::max(loadedEnd, offset + filesz);
    }

    std::vector<Section> sections(shnum);
    for (std::uint64_t i = 0; i < shnum; ++i) {
        Section& s = sections[i];
        s.header = b.substr(static_cast<std::size_t>(shoff + i * kSectionSize), kSectionSize);
        s.type = static_cast<std::uint32_t>(Get(s.header, 4, 4));
        s.flags = Get(s.header, 8, 8);
        s.offset = Get(s.header, 24, 8);
        s.size = Get(s.header, 32, 8);
        s.link = static_cast<std::uint32_t>(Get(s.header, 40, 4));
        s.info = static_cast<std::uint32_t>(Get(s.header, 44, 4));
        s.align = Get(s.header, 48, 8);
        // A link beyond the table would index sections out of range further down.
        if (s.link >= shnum) return false;
        if (s.type != kTypeNobits && (s.offset > b.size() || s.size > b.size() - s.offset)) return false;
    }
    const Section& names = sections[shstrndx];
    if (names.type == kTypeNobits) return false;
    // Names come from the section-name table; a name offset outside that table, or a name with no
    // terminator inside it, rejects the file.
    for (Section& s : sections) {
        const std::uint64_t at = Get(s.header, 0, 4);
        if (at >= names.size) return false;
        const std::size_t start = static_cast<std::size_t>(names.offset + at);
        const std::size_t end = b.find('\0', start);
        if (end == std::string::npos || end >= names.offset + names.size) return false;
        s.name = b.substr(start, end - start);
    }

    // Section 0 is the null section and is never dropped; loaded sections are kept even when their
    // names look like debug sections.
    for (std::uint64_t i = 1; i < shnum; ++i) {
        Section& s = sections[i];
        if (s.flags & kFlagAlloc) continue;
        if (DebugName(s.name) || s.type == kTypeSymtab) s.drop = true;
    }
    // A dropped symbol table takes its string table with it, unless that string table is the
    // section-name table or is loaded.
    for (std::uint64_t i = 1; i < shnum; ++i) {
        const Section& s = sections[i];
        if (s.drop && s.type == kTypeSymtab && s.link != shstrndx && !(sections[s.link].flags & kFlagAlloc))
            sections[s.link].drop = true;
    }

    // Safe only when what goes lies behind every loaded section (so section numbers that
    // loaded symbols carry stay right) and outside the loaded bytes, and nothing kept refers
    // to it.
    std::uint64_t lastLoaded = 0;
    bool any = false;
    for (std::uint64_t i = 1; i < shnum; ++i)
        if (sections[i].flags & kFlagAlloc) lastLoaded = i;
    // A kept section whose link or info points at a dropped section rejects the whole strip.
    for (std::uint64_t i = 1; i < shnum; ++i) {
        const Section& s = sections[i];
        if (!s.drop) {
            if (s.link && sections[s.link].drop) return false;
            if (InfoIsSection(s) && s.info < shnum && sections[s.info].drop) return false;
            continue;
        }
        any = true;
        // A dropped section before the last loaded one would shift the numbers of loaded sections,
        // and one inside the loaded bytes cannot be cut without moving them.
        if (i < lastLoaded || s.offset < loadedEnd) return false;
    }
    if (!any) return false;
    // A kept section that straddles loadedEnd would be split by the prefix copy.
    for (const Section& s : sections)
        if (!s.drop && s.type != kTypeNobits && s.size && s.offset < loadedEnd && s.offset + s.size > loadedEnd)
            return false;

    // Maps old section numbers to new ones; e.g. with sections 0–5 and section 3 dropped, 4
    // becomes 3 and 5 becomes 4.
    std::vector<std::uint64_t> newIndex(shnum, 0);
    std::uint64_t kept = 0;
    for (std::uint64_t i = 0; i < shnum; ++i)
        if (!sections[i].drop) newIndex[i] = kept++;

    std::string out = b.substr(0, static_cast<std::size_t>(loadedEnd));
    std::string table;
    for (std::uint64_t i = 0; i < shnum; ++i) {
        Section& s = sections[i];
        if (s.drop) continue;
        // Only kept sections after the loaded prefix are moved: their bytes go at the next
        // multiple of their alignment, and the header's offset is rewritten.
        if (i != 0 && s.type != kTypeNobits && s.offset >= loadedEnd) {
            const std::uint64_t align = s.align > 1 ? s.align : 1;
            if (align > 4096) return false;
            out.resize(static_cast<std::size_t>((out.size() + align - 1) / align * align), '\0');
            Set(s.header, 24, 8, out.size());
            out.append(b, static_cast<std::size_t>(s.offset), static_cast<std::size_t>(s.size));
        }
        if (s.link) Set(s.header, 40, 4, newIndex[s.link]);
        if (InfoIsSection(s) && s.info && s.info < shnum) Set(s.header, 44, 4, newIndex[s.info]);
        table += s.header;
    }
    // The new section header table starts on an 8-byte boundary at the end, and the ELF header
    // gets its new offset, count and name-table index.
    out.resize((out.size() + 7) / 8 * 8, '\0');
    Set(out, 0x28, 8, out.size());
    Set(out, 0x3C, 2, kept);
    Set(out, 0x3E, 2, newIndex[shstrndx]);
    out += table;
    image = std::move(out);
    return true;
}

}  // namespace mail
