// The rules of birthdays: years typed into the editor, dates that run on, reminders.
#include "organiser/Birthday.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace organiser;
using platform::COleDateTime;

namespace {

// Builds a date-time with seconds set to zero; hour and minute default to midnight.
COleDateTime At(int y, int m, int d, int h = 0, int mi = 0) { return COleDateTime(y, m, d, h, mi, 0); }

// Builds a birthday entry of kind 1. The lead time in notify is in minutes, as the cases show:
// 1440 is a day and 10080 is a week. yearC is the year in which the reminder was closed, and 0
// means never closed.
CActionEntry Birthday(int y, int m, int d, int lead, int yearC = 0) {
    CActionEntry e;
    e.kind = 1;
    e.date = At(y, m, d);
    e.notify = lead;
    e.yearC = yearC;
    return e;
}

}  // namespace

// Two-digit years fall in the 1900s (85 gives 1985). Empty, zero or non-numeric text gives 1900,
// and a leading space is accepted. Three digits are taken as they stand, so 100 stays 100.
TEST(BirthdayRules, TheYearField) {
    struct Case {
        const char* text;
        int year;
    } cases[] = {{"85", 1985},    {"", 1900},  {"0", 1900},  {"1980", 1980},
                 {" 2006", 2006}, {"x", 1900}, {"99", 1999}, {"100", 100}};
    for (const Case& c : cases) EXPECT_EQ(BirthdayYear(c.text), c.year) << '"' << c.text << '"';
}

// The surplus days carry into the next month. April 31 becomes May 1. February 31 in 1999 becomes
// March 3, because 31 − 28 = 3. February 29 holds only in a leap year.
TEST(BirthdayRules, ADayPastTheEndOfItsMonthRunsOn) {
    struct Case {
        int y, m, d;
        const char* expected;
    } cases[] = {{1985, 4, 31, "05/01/1985"},
                 {2027, 2, 29, "03/01/2027"},
                 {2028, 2, 29, "02/29/2028"},
                 {1999, 12, 31, "12/31/1999"},
                 {1999, 2, 31, "03/03/1999"}};
    for (const Case& c : cases) EXPECT_EQ(RunOnDate(c.y, c.m, c.d).Format("%m/%d/%Y"), c.expected);
}

// The year of birth is ignored and only the month and day count. The day itself, here May 10 at
// noon, is not yet over.
TEST(BirthdayRules, ThisYearsBirthdayIsOverOnlyAfterItsDay) {
    const COleDateTime now = At(2026, 5, 10, 12);
    EXPECT_TRUE(BirthdayIsOver(At(1980, 5, 9), now));
    EXPECT_TRUE(BirthdayIsOver(At(1980, 1, 31), now));
    EXPECT_FALSE(BirthdayIsOver(At(1980, 5, 10), now));
    EXPECT_FALSE(BirthdayIsOver(At(1980, 6, 1), now));
}

// With yearC equal to the current year, the reminder stays silent until the year turns. A
// common-year February 29 becomes due on March 1. A lead can reach back into the previous year: 3
// January minus 7 days is 27 December, from 00:00.
TEST(BirthdayRules, WhenARemindersIsDue) {
    struct Case {
        const char* what;
        CActionEntry entry;
        COleDateTime now;
        bool due;
    } cases[] = {
        {"today, same day", Birthday(1980, 12, 13, 0), At(2026, 12, 13, 9, 30), true},
        {"tomorrow, same day", Birthday(1980, 12, 14, 0), At(2026, 12, 13, 23, 59), false},
        {"tomorrow, a day ahead", Birthday(1980, 12, 14, 1440), At(2026, 12, 13, 0, 0), true},
        {"9 May saved on 10 May", Birthday(1980, 5, 9, 0, 2026), At(2026, 5, 10, 12), false},
        {"9 May, next year, a minute early", Birthday(1980, 5, 9, 0, 2026), At(2027, 5, 8, 23, 59), false},
        {"9 May, next year", Birthday(1980, 5, 9, 0, 2026), At(2027, 5, 9, 0, 0), true},
        {"29 February, common year, the day before", Birthday(1980, 2, 29, 0), At(2027, 2, 28, 23, 59), false},
        {"29 February, common year", Birthday(1980, 2, 29, 0), At(2027, 3, 1, 0, 0), true},
        {"29 February, leap year", Birthday(1980, 2, 29, 0), At(2028, 2, 29, 0, 0), true},
        {"3 January a week ahead, 26 December", Birthday(1990, 1, 3, 10080), At(2026, 12, 26, 23, 59), false},
        {"3 January a week ahead, 27 December", Birthday(1990, 1, 3, 10080), At(2026, 12, 27, 0, 0), true},
        {"closed this year", Birthday(1980, 1, 1, 0, 2026), At(2026, 12, 31, 23, 59), false},
        {"closed last year, new year", Birthday(1980, 1, 1, 0, 2026), At(2027, 1, 1, 0, 0), true},
        {"a month ahead", Birthday(1980, 7, 31, kLeadMonth), At(2026, 7, 1, 0, 0), true},
        {"a month ahead, a day early", Birthday(1980, 7, 31, kLeadMonth), At(2026, 6, 30, 23, 59), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ReminderIsDue(c.entry, c.now), c.due) << c.what;
    // Asked in June, the due point belongs to the coming 3 January 2027, not the past one, so it
    // lies in December 2026.
    EXPECT_EQ(ReminderDuePoint(Birthday(1990, 1, 3, 10080), At(2026, 6, 1)).Format("%m/%d/%Y %H:%M"),
              "12/27/2026 00:00");
}

// A new entry whose day is already over gets the current year, so it raises no alarm this year. An
// edit keeps the earlier yearC unless the day moves. A move to a later day clears yearC to 0. A
// move to a day that is over sets yearC to the current year.
TEST(BirthdayRules, AnEditKeepsYearCUnlessTheDayMoves) {
    const COleDateTime now = At(2026, 5, 10, 12);
    const CActionEntry dismissed = Birthday(1980, 5, 12, 2880, 2026);  // alarmed two days ahead, closed
    const CActionEntry waiting = Birthday(1980, 5, 9, 0, 0);           // over, never dismissed
    struct Case {
        const char* what;
        COleDateTime birth;
        const CActionEntry* before;
        int yearC;
    } cases[] = {
        {"new, still ahead", At(1980, 5, 12), nullptr, 0},
        {"new, today", At(1980, 5, 10), nullptr, 0},
        {"new, over", At(1980, 5, 9), nullptr, 2026},
        {"dismissed, only the comment edited", At(1980, 5, 12), &dismissed, 2026},
        {"dismissed, another year of birth", At(1985, 5, 12), &dismissed, 2026},
        {"dismissed, moved later this year", At(1980, 8, 1), &dismissed, 0},
        {"dismissed, moved to a day that is over", At(1980, 1, 1), &dismissed, 2026},
        {"waiting, only the comment edited", At(1980, 5, 9), &waiting, 0},
        {"waiting, moved to a day that is over", At(1980, 4, 9), &waiting, 2026},
    };
    for (const Case& c : cases) EXPECT_EQ(YearCOnSave(c.birth, c.before, now), c.yearC) << c.what;
}
