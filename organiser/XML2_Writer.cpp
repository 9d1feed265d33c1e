#include "organiser/XML2_Writer.h"

#include "organiser/Exception.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace organiser {

namespace {
constexpr std::size_t kDrainSize = 1 << 16;
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";

// nullptr: copy the byte; "" drop it; otherwise the replacement.
const char* Replacement(unsigned char c, bool inValue) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return inValue ? "&quot;" : nullptr;
        case '\r': return "&#13;";
        case '\n': return inValue ? "&#10;" : nullptr;
        case '\t': return inValue ? "&#9;" : nullptr;
        default: return c < 0x20 ? "" : nullptr;
    }
}

// Length of the valid UTF-8 sequence at p (2 to 4 bytes) with its code point, or 0.
std::size_t Utf8Sequence(std::string_view in, std::size_t i, unsigned& codePoint) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    unsigned char lead = byte(i);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > in.size()) return 0;
    unsigned cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    codePoint = cp;
    return length;
}

// Windows-1252 meaning of the bytes 0x80 to 0x9F (0 where the code page leaves a gap).
constexpr unsigned short kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendReference(std::string& out, unsigned codePoint) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&#x%X;", codePoint);
    out.append(buffer);
}

// Bytes that are copied as they are, in either place (a plain ASCII character that is no markup).
struct PlainBytes {
    bool text[256] = {};
    bool value[256] = {};
    constexpr PlainBytes() {
        for (unsigned c = 0x20; c < 0x80; ++c) text[c] = value[c] = c != '&' && c != '<' && c != '>';
        value[static_cast<unsigned char>('"')] = false;
        text[static_cast<unsigned char>('\n')] = text[static_cast<unsigned char>('\t')] = true;
    }
};
constexpr PlainBytes kPlain;

// Eight bytes at once: true when none needs care (markup, control, or beyond ASCII).
bool PlainBlock(std::uint64_t v, bool inValue) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    auto hasZero = [&](std::uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
    if (v & kHigh) return false;
    if ((v - kOnes * 0x20) & ~v & kHigh) return false;  // a byte below 0x20
    if (hasZero(v ^ (kOnes * '&')) || hasZero(v ^ (kOnes * '<')) || hasZero(v ^ (kOnes * '>'))) return false;
    return !(inValue && hasZero(v ^ (kOnes * '"')));
}

// The file declares ISO-8859-1: the characters U+00A0 to U+00FF are its single bytes; the
// others (U+0080 to U+009F and everything beyond U+00FF) are written as character
// references. Memory holds valid UTF-8; a stray byte that is none is taken as Windows-1252,
// so that nothing is lost. U+FFFE and U+FFFF, which no XML file can hold, become U+FFFD
// rather than a reference that would make the whole file unreadable.
void AppendEscaped(std::string& out, std::string_view in, bool inValue) {
    const bool* plain = inValue ? kPlain.value : kPlain.text;
    std::size_t start = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Long plain runs, the usual case, are passed over a block at a time.
        while (i + 8 <= in.size()) {
            std::uint64_t block;
            std::memcpy(&block, in.data() + i, 8);
            if (!PlainBlock(block, inValue)) break;
            i += 8;
        }
        if (i >= in.size()) break;
        auto c = static_cast<unsigned char>(in[i]);
        if (plain[c]) continue;
        if (c >= 0x80) {
            unsigned codePoint = 0;
            std::size_t length = Utf8Sequence(in, i, codePoint);
            if (length == 0) codePoint = c < 0xA0 && kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : c;
            if (codePoint == 0xFFFE || codePoint == 0xFFFF) codePoint = 0xFFFD;
            out.append(in.data() + start, i - start);
            if (codePoint >= 0xA0 && codePoint <= 0xFF)
                out.push_back(static_cast<char>(codePoint));
            else
                AppendReference(out, codePoint);
            i += length ? length - 1 : 0;
            start = i + 1;
            continue;
        }
        const char* r = Replacement(c, inValue);
        if (!r) continue;
        out.append(in.data() + start, i - start);
        out.append(r);
        start = i + 1;
    }
    out.append(in.data() + start, in.size() - start);
}

constexpr bool IsNameCharacter(unsigned c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':') return true;
    if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) return true;
    if (first) return false;
    return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}

// Names hold UTF-8, as the reader gives them, and cannot be written as character
// references. Under the ISO-8859-1 declaration a name is therefore written in single
// bytes, which read back as the same UTF-8; a name with a character beyond U+00FF, or one
// that is no XML name, cannot be stored at all. False then, and out is left unspecified.
bool AppendName(std::string& out, std::string_view name) {
    if (name.empty()) return false;
    // Plain ASCII names, the usual case, are checked by table and copied whole.
    static constexpr struct NameTable {
        bool start[128] = {}, inside[128] = {};
        constexpr NameTable() {
            for (unsigned c = 0; c < 128; ++c) {
                start[c] = IsNameCharacter(c, true);
                inside[c] = IsNameCharacter(c, false);
            }
        }
    } kAscii;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(name[k]); };
    std::size_t n = byte(0) < 0x80 && kAscii.start[byte(0)] ? 1 : name.size() + 1;
    while (n < name.size() && byte(n) < 0x80 && kAscii.inside[byte(n)]) ++n;
    if (n == name.size()) {
        out.append(name);
        return true;
    }
    bool first = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
            std::size_t length = Utf8Sequence(name, i, c);
            if (length == 0) return false;
            i += length - 1;
        }
        if (c > 0xFF || !IsNameCharacter(c, first)) return false;
        out.push_back(static_cast<char>(c));
        first = false;
    }
    return true;
}

void AppendNameChecked(std::string& out, std::string_view name) {
    if (!AppendName(out, name))
        throw IOException(std::string("The name [").append(name).append("] cannot be stored in an ISO-8859-1 file."));
}

// Every name is checked before the first byte is written, so a tree that cannot be stored
// leaves no partly written file.
void CheckNames(const XML2_Element& root) {
    std::vector<const XML2_Element*> pending{&root};
    std::string scratch;
    while (!pending.empty()) {
        const XML2_Element* e = pending.back();
        pending.pop_back();
        scratch.clear();
        AppendNameChecked(scratch, e->Name());
        for (const XML2_Attribute& attribute : e->Attributes()) {
            scratch.clear();
            AppendNameChecked(scratch, attribute.Name());
        }
        for (int i = 0; i < e->childCount(); ++i) pending.push_back(e->childAt(i));
    }
}

}  // namespace

void AppendEscapedText(std::string& out, std::string_view text) { AppendEscaped(out, text, false); }
void AppendEscapedValue(std::string& out, std::string_view value) { AppendEscaped(out, value, true); }

XML2_Writer::XML2_Writer(const std::string& path)
    : file_(std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary)),
      out_(file_.get()) {}

XML2_Writer::XML2_Writer(std::ostream& out) : out_(&out) {}

XML2_Writer::~XML2_Writer() = default;

void XML2_Writer::Check() {
    if (!out_ || !*out_) throw IOException("Could not write to stream.");
}

void XML2_Writer::Put(std::string_view bytes) {
    buffer_.append(bytes);
    DrainIfFull();
}

void XML2_Writer::DrainIfFull() {
    if (!memoryOnly_ && buffer_.size() >= kDrainSize) Drain();
}

void XML2_Writer::Drain() {
    out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
    Check();
}

void XML2_Writer::writeDocument(const XML2_Element& root) {
    Check();
    CheckNames(root);
    buffer_.reserve(kDrainSize + 4096);
    Put(kDeclaration);
    WriteElement(root);
    Drain();
    out_->flush();
    Check();
}

std::string XML2_Writer::Render(const XML2_Element& root) {
    XML2_Writer writer;
    writer.memoryOnly_ = true;
    // No file is touched: each name is checked as it is written, and a bad one throws.
    writer.Put(kDeclaration);
    writer.WriteElement(root);
    return std::move(writer.buffer_);
}

void XML2_Writer::WriteElement(const XML2_Element& element) {
    // Assembled straight in the buffer; the stream gets it in large pieces and is checked then.
    // A name that cannot be stored throws here too (a file was checked whole before).
    std::string& out = buffer_;
    out.push_back('<');
    AppendNameChecked(out, element.Name());
    for (const XML2_Attribute& attribute : element.Attributes()) {
        out.push_back(' ');
        AppendNameChecked(out, attribute.Name());
        out.append("=\"");
        AppendEscapedValue(out, attribute.Value());
        out.push_back('"');
    }
    if (element.childCount() == 0 && element.Text().empty()) {
        out.append("/>");
        DrainIfFull();
        return;
    }
    out.push_back('>');
    AppendEscapedText(out, element.Text());
    DrainIfFull();
    for (int i = 0; i < element.childCount(); ++i) WriteElement(*element.childAt(i));
    out.append("</");
    AppendNameChecked(out, element.Name());
    out.push_back('>');
    DrainIfFull();
}

}  // namespace organiser
