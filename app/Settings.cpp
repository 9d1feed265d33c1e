/*
 * Reads and writes profile values through the key tables and turns stored time stamps into
 * schedule decisions. Time stamps are text in one fixed month/day/year format. ParseTimeStamp
 * falls back to kNever, so the due checks always get a valid moment.
 */
#include "app/Settings.h"

#include "platform/Profile.h"

#include <cmath>
#include <cstdint>

namespace settings {

int Read(const IntKey& key) { return platform::GetProfileInt(key.section, key.key, key.defaultValue); }
// The caller's default replaces the key's own, for defaults that are computed at run time.
int Read(const IntKey& key, int defaultValue) { return platform::GetProfileInt(key.section, key.key, defaultValue); }
bool Write(const IntKey& key, int value) { return platform::WriteProfileInt(key.section, key.key, value); }
std::string Read(const StringKey& key) { return platform::GetProfileString(key.section, key.key, key.defaultValue); }
bool Write(const StringKey& key, const std::string& value) {
    return platform::WriteProfileString(key.section, key.key, value);
}

std::string TimeStampText(const platform::COleDateTime& when) { return when.Format("%m/%d/%Y %H:%M:%S", 2); }

std::string NowTimeStamp() { return TimeStampText(platform::COleDateTime::GetCurrentTime()); }

long long ElapsedMinutes(const platform::COleDateTime& last, const platform::COleDateTime& now) {
    double days = now - last;
    double halfSecond = 0.5 / 86400.0;
    // The half second absorbs rounding in the day fraction: 59 min 59.6 s becomes 3600.1 s, giving
    // 60 minutes rather than 59.
    double adjusted = days + (days < 0 ? -halfSecond : halfSecond);
    // Truncation is toward zero, so -1.5 minutes gives -1.
    return static_cast<long long>(std::trunc(adjusted * 1440.0));
}

platform::COleDateTime ParseTimeStamp(const std::string& text) {
    platform::COleDateTime when;
    if (!when.ParseDateTime(text)) when.ParseDateTime(kNever);
    return when;
}

bool IsUpdateDue(const std::string& lastUpdateText, int intervalMinutes, const platform::COleDateTime& now) {
    const long long elapsed = ElapsedMinutes(ParseTimeStamp(lastUpdateText), now);
    // The interval is stored as a DWORD: a negative value reads as a very large one.
    const auto interval = static_cast<std::uint32_t>(intervalMinutes);
    // A stamp in the future makes elapsed negative, so it is not due. An interval of -1 reads as
    // 4294967295 minutes and is in effect never due. An interval of 0 is due at once.
    return elapsed >= 0 && static_cast<unsigned long long>(elapsed) >= interval;
}

bool IsUpdateDue(const StringKey& lastUpdate, const IntKey& interval) {
    return IsUpdateDue(Read(lastUpdate), Read(interval), platform::COleDateTime::GetCurrentTime());
}

bool IsNewDaySince(const std::string& lastUpdateText, const platform::COleDateTime& now) {
    const platform::COleDateTime last = ParseTimeStamp(lastUpdateText);
    // Only day and month are compared, so a stamp from the same date a year earlier counts as
    // today.
    return !(last.GetDay() == now.GetDay() && last.GetMonth() == now.GetMonth());
}

bool IsNewDaySince(const StringKey& lastUpdate) {
    return IsNewDaySince(Read(lastUpdate), platform::COleDateTime::GetCurrentTime());
}

}  // namespace settings
