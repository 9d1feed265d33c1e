/*
 * Implements an OLE-style date value: a double counting days from 30 December 1899, whose integer
 * part picks the day and whose fraction picks the time, counted forwards even for negative values.
 * SetDateTime and ParseDateTime build the value through civil-day arithmetic. GetFields turns it
 * back into year-to-second fields, which every getter and Format read. Arithmetic and ordering go
 * through a linear day scale, so negative values compare and subtract by real time. Weekday and
 * month names come from fixed English and German tables, chosen by a process-wide language that is
 * English by default.
 */
#include "platform/OleDateTime.h"

#include "platform/Clock.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Process-wide names language; atomic so start-up may set it while other threads format. Any value
// but 1 selects English.
std::atomic<int> g_namesLanguage{2};

// Days between 1970-01-01 and the OLE epoch 1899-12-30.
constexpr long kEpochOffset = 25569;

// Days since 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
long DaysFromCivil(int y, unsigned m, unsigned d) {
    // Shifts January and February to the end of the previous year, so the leap day is the last day
    // of the counted year; e.g. 1970-01-01 gives 0 and 1899-12-30 gives -25569.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// Inverse of DaysFromCivil: z is days since 1970-01-01, and y, m, d receive the proleptic
// Gregorian date, so 0 yields 1970, 1, 1.
void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long yy = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

const char* const kWeekdayEn[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kWeekdayDe[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const char* const kWeekdayAbbrEn[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kWeekdayAbbrDe[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const kMonthEn[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthDe[] = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                                "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
const char* const kMonthAbbrEn[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthAbbrDe[] = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                                    "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};

}  // namespace

void SetDateNamesLanguage(int language) { g_namesLanguage.store(language); }
int DateNamesLanguage() { return g_namesLanguage.load(); }

namespace {
// The index is reduced modulo count into 0..count-1, so out-of-range indexes wrap: weekday -1
// gives Saturday and month index 12 gives January's name.
const char* Pick(const char* const* german, const char* const* english, int lang, int index, int count) {
    const char* const* table = lang == 1 ? german : english;
    return table[((index % count) + count) % count];
}
}  // namespace

const char* WeekdayName(int wd, int lang) { return Pick(kWeekdayDe, kWeekdayEn, lang, wd, 7); }
const char* WeekdayAbbreviation(int wd, int lang) { return Pick(kWeekdayAbbrDe, kWeekdayAbbrEn, lang, wd, 7); }
const char* MonthName(int m0, int lang) { return Pick(kMonthDe, kMonthEn, lang, m0, 12); }
const char* MonthAbbreviation(int m0, int lang) { return Pick(kMonthAbbrDe, kMonthAbbrEn, lang, m0, 12); }

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime() {
    std::tm tm = Clock::LocalNow();
    return COleDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    // Years below 100 are rejected, and days are checked against the month's real length, so
    // 2023-02-29 fails while 2024-02-29 passes; the month is tested before DaysInMonth indexes its
    // table.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        dt_ = 0;
        status_ = invalid;
        return 1;
    }
    double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                      kEpochOffset);
    // Time as a fraction of a day: 06:00:00 is 21600 / 86400 = 0.25, so 29 December 1899 06:00
    // becomes -1 - 0.25 = -1.25.
    double frac = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the epoch the time part still counts forwards, as a negative fraction.
    dt_ = days >= 0 ? days + frac : days - frac;
    status_ = valid;
    return 0;
}

bool COleDateTime::GetFields(Fields& f) const {
    if (status_ != valid) return false;
    // trunc, not floor, keeps the day of a negative value: -1.25 splits into day -1 and time 0.25.
    double day = std::trunc(dt_);
    double frac = std::fabs(dt_ - day);
    long seconds = std::lround(frac * 86400.0);
    long dayNumber = static_cast<long>(day);
    if (seconds >= 86400) {  // rounding up to midnight moves to the next day
        seconds -= 86400;
        dayNumber += dt_ >= 0 ? 1 : -1;
    }
    long civil = dayNumber - kEpochOffset;
    CivilFromDays(civil, f.year, f.month, f.day);
    f.hour = static_cast<int>(seconds / 3600);
    f.minute = static_cast<int>(seconds / 60 % 60);
    f.second = static_cast<int>(seconds % 60);
    // Counts 1 = Sunday; adding 7 before the last modulo keeps negative day numbers positive, so
    // civil -1 (31 December 1969) gives (-1 + 7 + 4) % 7 + 1 = 4, Wednesday.
    f.dayOfWeek = static_cast<int>(((civil % 7) + 7 + 4) % 7) + 1;  // 1970-01-01 was a Thursday
    f.dayOfYear = static_cast<int>(civil - DaysFromCivil(f.year, 1, 1)) + 1;
    return true;
}

// Each getter recomputes every field from the stored days and answers -1 when the value is not
// valid.
int COleDateTime::GetYear() const {
    Fields f;
    return GetFields(f) ? f.year : -1;
}
int COleDateTime::GetMonth() const {
    Fields f;
    return GetFields(f) ? f.month : -1;
}
int COleDateTime::GetDay() const {
    Fields f;
    return GetFields(f) ? f.day : -1;
}
int COleDateTime::GetHour() const {
    Fields f;
    return GetFields(f) ? f.hour : -1;
}
int COleDateTime::GetMinute() const {
    Fields f;
    return GetFields(f) ? f.minute : -1;
}
int COleDateTime::GetSecond() const {
    Fields f;
    return GetFields(f) ? f.second : -1;
}
int COleDateTime::GetDayOfWeek() const {
    Fields f;
    return GetFields(f) ? f.dayOfWeek : -1;
}
int COleDateTime::GetDayOfYear() const {
    Fields f;
    return GetFields(f) ? f.dayOfYear : -1;
}

namespace {
// Maps the stored value onto a scale where larger always means later, so plain subtraction and
// comparison of doubles measure real time.
double Linear(double dt) {
    double day = std::trunc(dt);
    return dt >= 0 ? dt : day - (dt - day);  // -1.25 (29 Dec, 06:00) becomes -0.75
}
double FromLinear(double v) {
    if (v >= 0) return v;
    double day = std::floor(v);
    double frac = v - day;
    return frac == 0 ? day : day + 1 - frac;
}
}  // namespace

// A value that is not valid comes back unchanged; a valid one is moved on the linear scale and
// mapped back through FromLinear.
COleDateTime COleDateTime::operator+(double days) const {
    COleDateTime r = *this;
    if (status_ == valid) r.dt_ = FromLinear(Linear(dt_) + days);
    return r;
}

double COleDateTime::operator-(const COleDateTime& other) const { return Linear(dt_) - Linear(other.dt_); }

bool COleDateTime::operator<(const COleDateTime& o) const { return Linear(dt_) < Linear(o.dt_); }

namespace {

// Reading position over a borrowed string; the string must outlive the cursor.
struct Cursor {
    const std::string& s;
    size_t i = 0;
    void SkipSpaces() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    // Reads at most maxDigits digits and leaves any further digit for the caller, so "12345" with
    // 4 yields 1234 with the cursor on '5'; false when no digit is at the cursor.
    bool Number(int& out, int maxDigits) {
        size_t start = i;
        long v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < size_t(maxDigits)) {
            v = v * 10 + (s[i] - '0');
            ++i;
        }
        if (i == start) return false;
        out = static_cast<int>(v);
        return true;
    }
    bool Eat(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return i >= s.size(); }
};

// Hours and minutes are required, seconds optional and 0 when absent; without an AM/PM suffix the
// hour is not range-checked here, so callers must do it.
bool ParseTime(Cursor& c, int& h, int& mi, int& sec) {
    if (!c.Number(h, 2) || !c.Eat(':') || !c.Number(mi, 2)) return false;
    sec = 0;
    if (c.Eat(':') && !c.Number(sec, 2)) return false;
    c.SkipSpaces();
    if (c.i + 1 < c.s.size() || c.i + 2 == c.s.size()) {
        char a = static_cast<char>(std::toupper(static_cast<unsigned char>(c.s[c.i])));
        char b =
            c.i + 1 < c.s.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(c.s[c.i + 1]))) : '\0';
        if ((a == 'A' || a == 'P') && b == 'M') {
            // With a suffix the hour must be 1 to 12; then 12 AM becomes 0, 1 PM becomes 13 and 12
            // PM stays 12.
            if (h < 1 || h > 12) return false;
            if (a == 'A' && h == 12) h = 0;
            if (a == 'P' && h != 12) h += 12;
            c.i += 2;
        }
    }
    return true;
}

}  // namespace

bool COleDateTime::ParseDateTime(const std::string& text) {
    Cursor c{text};
    c.SkipSpaces();
    int year = 1899, month = 12, day = 30, h = 0, mi = 0, sec = 0;
    bool haveDate = false;
    // A date is month, day and year separated by '/', '-' or '.'.
    size_t save = c.i;
    int a = 0, b = 0, y = 0;
    // A leading number followed by '/', '-' or '.' starts a date in month, day, year order; the
    // same separator must come again, so "3/15-2024" fails.
    if (c.Number(a, 4)) {
        if (c.i < text.size() && (text[c.i] == '/' || text[c.i] == '-' || text[c.i] == '.')) {
            char sep = text[c.i++];
            if (!c.Number(b, 2) || !c.Eat(sep)) {
                status_ = invalid;
                return false;
            }
            size_t yStart = c.i;
            if (!c.Number(y, 4)) {
                status_ = invalid;
                return false;
            }
            // Years of one or two digits are windowed: below 30 means 20xx, otherwise 19xx, so
            // "5/3/29" is 2029 and "5/3/30" is 1930; three or four digits are taken as written.
            if (c.i - yStart <= 2) y += y < 30 ? 2000 : 1900;
            month = a;
            day = b;
            year = y;
            haveDate = true;
        } else {
            // A number without a separator is reread as the hour, e.g. "14:30".
            c.i = save;  // a time alone
        }
    }
    c.SkipSpaces();
    if (!c.AtEnd()) {
        if (!ParseTime(c, h, mi, sec)) {
            status_ = invalid;
            return false;
        }
        c.SkipSpaces();
    } else if (!haveDate) {
        status_ = invalid;
        return false;
    }
    // Stray text after the time, such as "10:00 X", makes the whole text invalid.
    if (!c.AtEnd()) {
        status_ = invalid;
        return false;
    }
    if (!haveDate) {
        // A time alone lies on the epoch day.
        if (h > 23 || mi > 59 || sec > 59) {
            status_ = invalid;
            return false;
        }
        // A time alone becomes a fraction of day 0, 30 December 1899; "6:00 PM" gives 0.75.
        dt_ = (h * 3600 + mi * 60 + sec) / 86400.0;
        status_ = valid;
        return true;
    }
    return SetDateTime(year, month, day, h, mi, sec) == 0;
}

std::string COleDateTime::Format(const std::string& format) const { return Format(format, DateNamesLanguage()); }

std::string COleDateTime::Format(const std::string& fmt, int lang) const {
    if (status_ == null) return {};
    Fields f;
    if (!GetFields(f)) return "Invalid DateTime";
    std::string out;
    char buf[32];
    // Appends v zero-padded to width, or unpadded when trim is set; e.g. day 5 gives "05", or "5"
    // with '#'.
    auto num = [&](int v, int width, bool trim) {
        if (trim)
            std::snprintf(buf, sizeof buf, "%d", v);
        else
            std::snprintf(buf, sizeof buf, "%0*d", width, v);
        out += buf;
    };
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 == fmt.size()) {
            out += fmt[i];
            continue;
        }
        char k = fmt[++i];
        bool trim = false;
        // '#' followed by a conversion sets trim; a '#' at the very end is itself taken as the
        // conversion and copied by the default case as "%#".
        if (k == '#' && i + 1 < fmt.size()) {
            trim = true;
            k = fmt[++i];
        }
        // Hour on the 12-hour clock for %I: 0 and 12 show as 12, and 13 as 1.
        int h12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
        switch (k) {
            case 'a': out += WeekdayAbbreviation(f.dayOfWeek - 1, lang); break;
            case 'A': out += WeekdayName(f.dayOfWeek - 1, lang); break;
            case 'b': out += MonthAbbreviation(f.month - 1, lang); break;
            case 'B': out += MonthName(f.month - 1, lang); break;
            case 'd': num(f.day, 2, trim); break;
            case 'H': num(f.hour, 2, trim); break;
            case 'I': num(h12, 2, trim); break;
            case 'j': num(f.dayOfYear, 3, trim); break;
            case 'm': num(f.month, 2, trim); break;
            case 'M': num(f.minute, 2, trim); break;
            case 'p': out += f.hour < 12 ? "AM" : "PM"; break;
            case 'S': num(f.second, 2, trim); break;
            case 'w': num(f.dayOfWeek - 1, 1, true); break;
            case 'y': num(f.year % 100, 2, trim); break;
            case 'Y': num(f.year, 4, trim); break;
            // Week of the year with Sunday as its first day, and days before the first Sunday in
            // week 0: 1 January on a Sunday gives (1 + 6 - 0) / 7 = 1, on a Monday (1 + 6 - 1) / 7
            // = 0.
            case 'U': num((f.dayOfYear + 6 - (f.dayOfWeek - 1)) / 7, 2, trim); break;
            // Composite forms recurse with the same language: German uses day.month.four-digit
            // year, English month/day/two-digit year.
            case 'x': out += lang == 1 ? Format("%d.%m.%Y", lang) : Format("%m/%d/%y", lang); break;
            case 'X': out += Format("%H:%M:%S", lang); break;
            case 'c': out += lang == 1 ? Format("%d.%m.%Y %H:%M:%S", lang) : Format("%m/%d/%y %H:%M:%S", lang); break;
            case '%': out += '%'; break;
            default: out += '%'; out += k;
        }
    }
    return out;
}

}  // namespace platform
