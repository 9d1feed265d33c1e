#include "organiser/XML2_Writer.h"

#include "organiser/Exception.h"

namespace organiser {

namespace {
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

void AppendEscaped(std::string& out, std::string_view in, bool inValue) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char* r = Replacement(static_cast<unsigned char>(in[i]), inValue);
        if (!r) continue;
        out.append(in.data() + start, i - start);
        out.append(r);
        start = i + 1;
    }
    out.append(in.data() + start, in.size() - start);
}
}  // namespace

void AppendEscapedText(std::string& out, std::string_view text) { AppendEscaped(out, text, false); }
void AppendEscapedValue(std::string& out, std::string_view value) { AppendEscaped(out, value, true); }

XML2_Writer::XML2_Writer(const std::string& path)
    : file_(std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary)),
      out_(file_.get()) {}

XML2_Writer::XML2_Writer(std::ostream& out) : out_(&out) {}

XML2_Writer::~XML2_Writer() = default;

void XML2_Writer::check() {
    if (!out_ || !*out_) throw IOException("Could not write to stream.");
}

void XML2_Writer::put(std::string_view bytes) {
    out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check();
}

void XML2_Writer::writeDocument(const XML2_Element& root) {
    check();
    put(kDeclaration);
    writeElement(root);
    out_->flush();
    check();
}

void XML2_Writer::writeElement(const XML2_Element& element) {
    // Each part is assembled in one buffer and written at once, then the stream is checked.
    std::string& part = pending_;
    part.assign("<").append(element.name());
    put(part);
    for (const auto& [name, attribute] : element.attributes()) {
        part.assign(" ").append(name).append("=\"");
        AppendEscapedValue(part, attribute.value());
        part.push_back('"');
        put(part);
    }
    if (element.childCount() == 0) {
        if (element.text().empty()) {
            put("/>");
            return;
        }
        part.assign(">");
        AppendEscapedText(part, element.text());
        part.append("</").append(element.name()).append(">");
        put(part);
        return;
    }
    part.assign(">");
    AppendEscapedText(part, element.text());
    put(part);
    for (int i = 0; i < element.childCount(); ++i) writeElement(*element.childAt(i));
    part.assign("</").append(element.name()).append(">");
    put(part);
}

}  // namespace organiser
