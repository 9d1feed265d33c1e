#pragma once
// Writes an element tree in the compact form of the data files: the declaration line
// ending in CR LF, then the whole tree on one line with nothing after it.
#include "organiser/XML2_Element.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace organiser {

class XML2_Writer {
public:
    // Opens the file for writing, creating or truncating it.
    explicit XML2_Writer(const std::string& path);
    // Writes into a stream the caller owns (data files are built in memory, then replaced whole).
    explicit XML2_Writer(std::ostream& out);
    ~XML2_Writer();

    XML2_Writer(const XML2_Writer&) = delete;
    XML2_Writer& operator=(const XML2_Writer&) = delete;

    // Throws IOException "Could not write to stream." when the stream is missing or fails.
    void writeDocument(const XML2_Element& root);
    // The document as writeDocument writes it, built in memory in one string.
    static std::string Render(const XML2_Element& root);

private:
    XML2_Writer() = default;  // memory only, for Render
    void WriteElement(const XML2_Element& element);
    void Put(std::string_view bytes);
    void DrainIfFull();
    void Drain();
    void Check();

    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_ = nullptr;
    std::string buffer_;  // handed to the stream in large pieces
    bool memoryOnly_ = false;
};

// Markup characters as character references. Attribute values also keep their tabs and
// line breaks that way; control characters that XML cannot carry at all are dropped.
// Text is UTF-8: U+00A0 to U+00FF are written as their single ISO-8859-1 bytes, every
// other character beyond ASCII as a character reference.
void AppendEscapedText(std::string& out, std::string_view text);
void AppendEscapedValue(std::string& out, std::string_view value);

}  // namespace organiser
