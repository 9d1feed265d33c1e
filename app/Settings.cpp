#include "app/Settings.h"

#include "platform/Profile.h"

#include <cmath>

namespace settings {

int Read(const IntKey& key) { return platform::GetProfileInt(key.section, key.key, key.defaultValue); }
int Read(const IntKey& key, int defaultValue) { return platform::GetProfileInt(key.section, key.key, defaultValue); }
bool Write(const IntKey& key, int value) { return platform::WriteProfileInt(key.section, key.key, value); }
std::string Read(const StringKey& key) {
    return platform::GetProfileString(key.section, key.key, key.defaultValue);
}
bool Write(const StringKey& key, const std::string& value) {
    return platform::WriteProfileString(key.section, key.key, value);
}

std::string TimeStampText(const platform::COleDateTime& when) { return when.Format("%m/%d/%Y %H:%M:%S", 2); }

std::string NowTimeStamp() { return TimeStampText(platform::COleDateTime::GetCurrentTime()); }

long long ElapsedMinutes(const platform::COleDateTime& last, const platform::COleDateTime& now) {
    double days = now - last;
    double halfSecond = 0.5 / 86400.0;
    double adjusted = days + (days < 0 ? -halfSecond : halfSecond);
    return static_cast<long long>(std::trunc(adjusted * 1440.0));
}

bool IsUpdateDue(const std::string& lastUpdateText, int intervalMinutes, const platform::COleDateTime& now) {
    platform::COleDateTime last;
    if (!last.ParseDateTime(lastUpdateText)) last.ParseDateTime(kNever);
    return static_cast<long long>(intervalMinutes) <= ElapsedMinutes(last, now);
}

bool IsUpdateDue(const StringKey& lastUpdate, const IntKey& interval) {
    return IsUpdateDue(Read(lastUpdate), Read(interval), platform::COleDateTime::GetCurrentTime());
}

}  // namespace settings
