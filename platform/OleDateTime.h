#pragma once
// Date-time value of the OLE convention: days since 30 December 1899 as a double,
// with a status. Parsing follows United States conventions; formatting is strftime-style
// with English or German names chosen by a language, never by the installed C locales.
#include <string>

namespace platform {

// Language of weekday and month names in Format(): 1 German, anything else English.
// Start-up sets it from the user language, the stand-in for setlocale(LC_ALL, "German").
void SetDateNamesLanguage(int language);
int DateNamesLanguage();

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    explicit COleDateTime(double dt) : dt_(dt) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Local time from the program's clock.
    static COleDateTime GetCurrentTime();

    // Each returns 0 on success; out-of-range fields make the value invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

    // United States conventions: "M/D/YYYY", "M/D/YYYY H:MM[:SS] [AM|PM]", or a time alone.
    // On failure the value becomes invalid and false is returned.
    bool ParseDateTime(const std::string& text);

    // strftime conversions %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %x %X %y %Y %%,
    // and the '#' flag that drops leading zeros. Null gives "", invalid "Invalid DateTime".
    std::string Format(const std::string& format) const;
    std::string Format(const std::string& format, int language) const;

    DateTimeStatus GetStatus() const { return status_; }
    void SetStatus(DateTimeStatus s) { status_ = s; }
    bool IsValid() const { return status_ == valid; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = 1 January

    // Days since 30 December 1899 00:00; the time of day is the fraction.
    double Days() const { return dt_; }

    COleDateTime operator+(double days) const;
    COleDateTime operator-(double days) const { return *this + (-days); }
    double operator-(const COleDateTime& other) const;  // difference in days
    bool operator==(const COleDateTime& o) const { return status_ == o.status_ && dt_ == o.dt_; }
    bool operator<(const COleDateTime& o) const;
    bool operator>(const COleDateTime& o) const { return o < *this; }
    bool operator<=(const COleDateTime& o) const { return !(o < *this); }
    bool operator>=(const COleDateTime& o) const { return !(*this < o); }

    struct Fields {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    // Broken-down fields; false when the value is not valid.
    bool GetFields(Fields& out) const;

private:
    double dt_ = 0.0;
    DateTimeStatus status_ = valid;
};

// Weekday and month names of a language (0-based index), in UTF-8.
const char* WeekdayName(int weekday, int language);
const char* WeekdayAbbreviation(int weekday, int language);
const char* MonthName(int month0, int language);
const char* MonthAbbreviation(int month0, int language);

}  // namespace platform
