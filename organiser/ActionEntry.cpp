/*
 * Converts an entry's text between its stored and display forms, and splits a birthday's display
 * text into comment and name.
 */
#include "organiser/ActionEntry.h"

#include "organiser/ActionText.h"

namespace organiser {

namespace {
const std::string kNameSeparator = "_name_";
}

CActionEntry::CActionEntry() : date(platform::COleDateTime::GetCurrentTime()) {}

void CActionEntry::SetText(const std::string& value) { text = StoredText(value); }

std::string CActionEntry::DisplayText() const { return DisplayedText(text); }

// Without "_name_" the comment is the whole text and Name() is empty.
std::string CActionEntry::Comment() const { return ExtractPart(DisplayText(), kNameSeparator, 0); }

std::string CActionEntry::Name() const { return ExtractPart(DisplayText(), kNameSeparator, 1); }

std::string CActionEntry::DateText() const { return date.Format("%m/%d/%Y"); }

}  // namespace organiser
