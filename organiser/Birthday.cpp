/*
 * Implements the birthday rules on COleDateTime: dates are built from the first of a month plus
 * whole days, so overflowing days roll forward. A reminder is due once yearC allows it and its
 * shifted point has come.
 */
#include "organiser/Birthday.h"

#include <cctype>
#include <climits>

namespace organiser {

platform::COleDateTime RunOnDate(int year, int month, int day, int hour, int minute) {
    platform::COleDateTime first(year, month, 1, hour, minute, 0);
    // An invalid first of the month is returned as it is, and a day below 1 gives the first.
    if (!first.IsValid() || day < 1) return first;
    // Whole days are added as a double: 31 April is 1 April + 30 = 1 May.
    return first + static_cast<double>(day - 1);
}

int BirthdayYear(const std::string& yearText) {
    size_t i = 0;
    while (i < yearText.size() && (yearText[i] == ' ' || yearText[i] == '\t')) ++i;
    bool negative = false;
    if (i < yearText.size() && (yearText[i] == '-' || yearText[i] == '+')) negative = yearText[i++] == '-';
    long value = 0;
    for (; i < yearText.size() && std::isdigit(static_cast<unsigned char>(yearText[i])); ++i) {
        value = value * 10 + (yearText[i] - '0');
        if (value > 100000) break;  // far beyond any year the date can hold
    }
    int year = static_cast<int>(negative ? -value : value);
    // Any value below 100, negatives and 0 included, gets 1900 added: "-5" gives 1895.
    if (year < 100) year += 1900;
    return year;
}

bool BirthdayIsOver(const platform::COleDateTime& birth, const platform::COleDateTime& now) {
    return birth.GetMonth() < now.GetMonth() || (birth.GetMonth() == now.GetMonth() && birth.GetDay() < now.GetDay());
}

int YearCOnSave(const platform::COleDateTime& birth, const CActionEntry* before, const platform::COleDateTime& now) {
    // The year of birth does not move the reminder; only the day and month do.
    if (before && before->date.IsValid() && before->date.GetMonth() == birth.GetMonth() &&
        before->date.GetDay() == birth.GetDay())
        return before->yearC;
    return BirthdayIsOver(birth, now) ? now.GetYear() : 0;
}

platform::COleDateTime ReminderDuePoint(const CActionEntry& entry, const platform::COleDateTime& now) {
    // The lead in minutes becomes days (1440 minutes a day): a 43200 lead moves 12 June back to 13
    // May.
    const platform::COleDateTime shifted = entry.date - entry.notify / 1440.0;
    platform::COleDateTime::Fields f{};
    if (!shifted.GetFields(f)) {
        platform::COleDateTime never;
        never.SetStatus(platform::COleDateTime::invalid);
        return never;
    }
    // The shifted year is dropped and seconds are ignored; month, day, hour and minute go into
    // now's year, so 29 February becomes 1 March in a common year.
    return RunOnDate(now.GetYear(), f.month, f.day, f.hour, f.minute);
}

bool ReminderIsDue(const CActionEntry& entry, const platform::COleDateTime& now) {
    // yearC at or past this year means dismissed; an invalid birth date is never due.
    if (entry.yearC >= now.GetYear() || !entry.date.IsValid()) return false;
    const platform::COleDateTime due = ReminderDuePoint(entry, now);
    return due.IsValid() && due <= now;
}

}  // namespace organiser
