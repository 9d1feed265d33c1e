#pragma once
// The private text encoding of the entry stores: stored texts hold no line breaks and none
// of the five characters XML treats specially.
#include <string>

namespace organiser {

// "&" "'" "<" ">" and the double quote become "*amp;" "*apos;" "*lt;" "*gt;" "*quot;".
std::string EscapeText(const std::string& text);
// The reverse, "*amp;" last so that "*amp;lt;" gives "&lt;".
std::string UnescapeText(const std::string& text);
// Stored form: CR LF becomes "_BR_", then EscapeText.
std::string StoredText(const std::string& display);
// Display form: "_BR_" becomes CR LF, then UnescapeText.
std::string DisplayedText(const std::string& stored);

// Keeps every character the user typed (UTF-8, which the writer stores safely); control
// characters other than CR and LF are replaced by replacement, or dropped when replacement
// is the zero character.
std::string FilterText(const std::string& text, char replacement);

// Part n (from 0) of text cut at each separator; empty past the last one.
std::string ExtractPart(const std::string& text, const std::string& separator, int n);

// Replaces every occurrence, left to right, without rescanning replaced text.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);

}  // namespace organiser
