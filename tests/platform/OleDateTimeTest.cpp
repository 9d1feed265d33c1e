/*
 * Checks COleDateTime as a day count from 30 December 1899, with the time of day in the fraction.
 * It covers building a value from fields, reading the fields back, validity, US-style parsing,
 * formatting in two name languages and arithmetic. FormatUsesProcessLanguageByDefault changes the
 * process-wide name language and leaves it at 2.
 */
#include "platform/OleDateTime.h"

#include <gtest/gtest.h>

using platform::COleDateTime;

// Before the epoch the fraction still reads forward as the time of day: 29 December 06:00 is day
// -1 plus a quarter, stored as -1.25 rather than -0.75.
TEST(OleDateTime, EpochAndKnownSerials) {
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).Days(), 0.0);
    EXPECT_DOUBLE_EQ(COleDateTime(1900, 1, 1, 0, 0, 0).Days(), 2.0);
    EXPECT_DOUBLE_EQ(COleDateTime(1996, 1, 25, 12, 0, 0).Days(), 35089.5);
    COleDateTime before(1899, 12, 29, 6, 0, 0);
    EXPECT_DOUBLE_EQ(before.Days(), -1.25);
    EXPECT_EQ(before.GetDay(), 29);
    EXPECT_EQ(before.GetHour(), 6);
}

TEST(OleDateTime, FieldsRoundTrip) {
    COleDateTime t(2026, 12, 13, 23, 59, 58);
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.GetYear(), 2026);
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 13);
    EXPECT_EQ(t.GetHour(), 23);
    EXPECT_EQ(t.GetMinute(), 59);
    EXPECT_EQ(t.GetSecond(), 58);
    // Sunday counts as 1, and the day of year is the 334 days through November of non-leap 2026
    // plus 13.
    EXPECT_EQ(t.GetDayOfWeek(), 1);  // a Sunday
    EXPECT_EQ(t.GetDayOfYear(), 347);
}

// Each tuple breaks one rule: 29 February in a non-leap year, month 13, 31 April, hour 24 and year
// 99. An invalid value formats as the fixed text below whatever the pattern is.
TEST(OleDateTime, InvalidFieldsGiveInvalidStatus) {
    for (auto [y, m, d, h] :
         {std::tuple{2023, 2, 29, 0}, {2024, 13, 1, 0}, {2024, 4, 31, 0}, {2024, 1, 1, 24}, {99, 1, 1, 0}}) {
        COleDateTime t(y, m, d, h, 0, 0);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << y << "-" << m << "-" << d;
        EXPECT_EQ(t.Format("%Y"), "Invalid DateTime");
    }
    EXPECT_TRUE(COleDateTime(2024, 2, 29, 0, 0, 0).IsValid());
}

// Month comes first and a lone date gets midnight. Outer spaces are skipped, 1:02 PM reads as
// 13:02 and 12:00:00 AM as midnight, while any trailing words make the parse fail.
TEST(OleDateTime, ParsesUnitedStatesConventions) {
    struct Case {
        const char* text;
        bool ok;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"1/25/1996 8:30:00", true, 1996, 1, 25, 8, 30, 0},
        {"12/13/2026 14:05:09", true, 2026, 12, 13, 14, 5, 9},
        {"03/04/2025", true, 2025, 3, 4, 0, 0, 0},
        {"  3/4/2025 1:02 PM ", true, 2025, 3, 4, 13, 2, 0},
        {"3/4/2025 12:00:00 AM", true, 2025, 3, 4, 0, 0, 0},
        {"13/1/2025", false, 0, 0, 0, 0, 0, 0},
        {"25.01.1996", false, 0, 0, 0, 0, 0, 0},  // day.month is not a US date
        {"", false, 0, 0, 0, 0, 0, 0},
        {"no date", false, 0, 0, 0, 0, 0, 0},
        {"1/25/1996 8:30:00 garbage", false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        COleDateTime t;
        EXPECT_EQ(t.ParseDateTime(c.text), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << c.text;
            continue;
        }
        EXPECT_EQ(t.GetYear(), c.y) << c.text;
        EXPECT_EQ(t.GetMonth(), c.mo) << c.text;
        EXPECT_EQ(t.GetDay(), c.d) << c.text;
        EXPECT_EQ(t.GetHour(), c.h) << c.text;
        EXPECT_EQ(t.GetMinute(), c.mi) << c.text;
        EXPECT_EQ(t.GetSecond(), c.s) << c.text;
    }
}

TEST(OleDateTime, FormatsNamesByLanguage) {
    COleDateTime t(2026, 3, 2, 7, 5, 0);  // a Monday
    // The last argument picks the names, with 2 giving English and 1 German here. %#d and %#m drop
    // the leading zero, and %j is 31 + 28 + 2 = 061.
    EXPECT_EQ(t.Format("%A, %d.%m.%Y", 2), "Monday, 02.03.2026");
    EXPECT_EQ(t.Format("%A, %d.%m.%Y", 1), "Montag, 02.03.2026");
    EXPECT_EQ(t.Format("%B %b %a", 1), "M\xC3\xA4rz M\xC3\xA4r Mo");
    EXPECT_EQ(t.Format("%B %b %a", 2), "March Mar Mon");
    EXPECT_EQ(t.Format("%m/%d/%Y %H:%M:%S", 1), "03/02/2026 07:05:00");
    EXPECT_EQ(t.Format("%#d.%#m. %I %p %j %%", 2), "2.3. 07 AM 061 %");
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    EXPECT_EQ(null.Format("%Y"), "");
}

TEST(OleDateTime, FormatUsesProcessLanguageByDefault) {
    COleDateTime t(2026, 12, 13, 0, 0, 0);
    platform::SetDateNamesLanguage(1);
    EXPECT_EQ(t.Format("%A"), "Sonntag");
    platform::SetDateNamesLanguage(2);
    EXPECT_EQ(t.Format("%A"), "Sunday");
}

TEST(OleDateTime, ArithmeticAcrossTheEpoch) {
    COleDateTime a(1899, 12, 29, 6, 0, 0);
    COleDateTime b(1899, 12, 30, 18, 0, 0);
    // b - a is 1.5 days although the raw serials -1.25 and 0.75 differ by 2.0, so the arithmetic
    // works on real time rather than on the stored numbers.
    EXPECT_DOUBLE_EQ(b - a, 1.5);
    COleDateTime c = a + 1.5;
    EXPECT_EQ(c.GetDay(), 30);
    EXPECT_EQ(c.GetHour(), 18);
    EXPECT_TRUE(a < b);
    COleDateTime d = COleDateTime(2026, 1, 1, 0, 0, 0) - 1.0;
    EXPECT_EQ(d.GetYear(), 2025);
    EXPECT_EQ(d.GetDay(), 31);
}
