#pragma once
// The rules of birthdays: the year typed into the editor, the date a day past the end of
// its month runs on to, whether this year's birthday is over, and when a reminder is due.
#include "organiser/ActionEntry.h"
#include "platform/OleDateTime.h"

#include <string>

namespace organiser {

// Error codes that the birthday editor throws to refuse a save.
struct CConst {
    enum XPT_ID { XPT_NO_NAME = 0 };
};

// The year an empty year field stores: a birthday without a year, shown without one
// (no age on its card, no year in the list or the editor).
inline constexpr int kNoYear = 1900;
inline bool HasYear(const platform::COleDateTime& birth) { return birth.GetYear() != kNoYear; }

// Reminder leads of the period list, in minutes; a month counts as thirty days.
inline constexpr int kLeadSameDay = 0;
inline constexpr int kLeadMonth = 43200;

// The date at the given time; a day past the end of its month runs on into the next
// (31 April is 1 May, 29 February of a common year 1 March).
platform::COleDateTime RunOnDate(int year, int month, int day, int hour = 0, int minute = 0);
// The year field read as a whole number (leading blanks, a sign, numerals; nothing is 0),
// plus 1900 below 100: "85" is 1985, "" is 1900.
int BirthdayYear(const std::string& yearText);
// This year's birthday is over: its month and day lie before today's.
bool BirthdayIsOver(const platform::COleDateTime& birth, const platform::COleDateTime& now);
// The yearC a birthday saved from the editor gets: a new birthday, or one whose day or month
// changed, starts dismissed when this year's day is over; an edit that keeps the day keeps
// what the old entry had (a reminder dismissed this year stays dismissed).
int YearCOnSave(const platform::COleDateTime& birth, const CActionEntry* before, const platform::COleDateTime& now);
// This year's due point of a reminder: the birth date less the lead, moved into the year of
// now, at the start of its minute.
platform::COleDateTime ReminderDuePoint(const CActionEntry& entry, const platform::COleDateTime& now);
// The reminder is due: not dismissed this year and its due point has come.
bool ReminderIsDue(const CActionEntry& entry, const platform::COleDateTime& now);

}  // namespace organiser
