/*
 * Implements the stores' text encoding on ReplaceAll: StoredText and DisplayedText mirror each
 * other, with line breaks handled before the escapes both ways. It also drops or replaces control
 * bytes, and cuts text at a separator.
 */
#include "organiser/ActionText.h"

namespace organiser {

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match at every position and never advance, so the text comes back
    // unchanged.
    if (from.empty()) return text;
    std::string out;
    std::size_t start = 0;
    for (std::size_t hit; (hit = text.find(from, start)) != std::string::npos; start = hit + from.size()) {
        out.append(text, start, hit - start);
        out.append(to);
    }
    // No match leaves start at 0, so the input is returned as it is instead of the empty out.
    if (start == 0) return text;
    out.append(text, start, std::string::npos);
    return out;
}

std::string EscapeText(const std::string& text) {
    std::string s = ReplaceAll(text, "&", "*amp;");
    s = ReplaceAll(s, "'", "*apos;");
    s = ReplaceAll(s, "<", "*lt;");
    s = ReplaceAll(s, ">", "*gt;");
    return ReplaceAll(s, "\"", "*quot;");
}

std::string UnescapeText(const std::string& text) {
    std::string s = ReplaceAll(text, "*apos;", "'");
    s = ReplaceAll(s, "*lt;", "<");
    s = ReplaceAll(s, "*gt;", ">");
    s = ReplaceAll(s, "*quot;", "\"");
    return ReplaceAll(s, "*amp;", "&");
}

std::string StoredText(const std::string& display) { return EscapeText(ReplaceAll(display, "\r\n", "_BR_")); }

std::string DisplayedText(const std::string& stored) { return UnescapeText(ReplaceAll(stored, "_BR_", "\r\n")); }

std::string FilterText(const std::string& text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Working byte by byte is safe here: no byte of a UTF-8 run is below 0x80.
        bool keep = (c >= 0x20 && c != 0x7F) || c == '\r' || c == '\n';
        // Bytes from 0x20 up, except DEL, are kept, so every UTF-8 lead and continuation byte
        // passes; tab counts as a control byte and is replaced.
        if (keep)
            out.push_back(ch);
        else if (replacement != '\0')
            out.push_back(replacement);
    }
    return out;
}

std::string ExtractPart(const std::string& text, const std::string& separator, int n) {
    if (n < 0) return {};
    // An empty separator cannot cut, so the whole text is part 0 and no other part exists.
    if (separator.empty()) return n == 0 ? text : std::string();
    std::size_t start = 0;
    // Skips n separators: for "a_name_b" and n = 1, the hit at 1 moves start to 7, and the part
    // runs to the end, giving "b".
    for (int part = 0; part < n; ++part) {
        std::size_t hit = text.find(separator, start);
        if (hit == std::string::npos) return {};
        start = hit + separator.size();
    }
    std::size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace organiser
