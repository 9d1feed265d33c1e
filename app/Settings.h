#pragma once
// Every section and key of the per-user profile, in one place, with the operations
// that other parts of the program build on.
#include "platform/OleDateTime.h"

#include <string>

namespace settings {

struct IntKey {
    const char* section;
    const char* key;
    int defaultValue;
};

struct StringKey {
    const char* section;
    const char* key;
    const char* defaultValue;
};

// The time stamp that stands for "never".
inline constexpr const char* kNever = "1/25/1996 8:30:00";

// section "CLumoDesklyApp"
inline constexpr IntKey kLaunchCount{"CLumoDesklyApp", "LC", 0};
// section "CAmigoloDlg": shared by the board and the puzzle window. The position's
// defaults depend on the screen (see DefaultBoardPosition in the window base).
inline constexpr IntKey kTopMost{"CAmigoloDlg", "TopMost", 1};
inline constexpr IntKey kWndX{"CAmigoloDlg", "WndX", -1};
inline constexpr IntKey kWndY{"CAmigoloDlg", "WndY", -1};
// section "CLumoDesklyDlg"
inline constexpr IntKey kSound{"CLumoDesklyDlg", "bSound", 0};
inline constexpr IntKey kNoInetConnect{"CLumoDesklyDlg", "bNoInetConnect", 0};
inline constexpr StringKey kPuzzleLastUpdate{"CLumoDesklyDlg", "strLastUpdate", kNever};
inline constexpr IntKey kPuzzleUpdateInterval{"CLumoDesklyDlg", "iUpdateInterval", 1440};
inline constexpr IntKey kHasSeenPuzzle{"CLumoDesklyDlg", "bHasSeenPuzzle", 1};
// The content server's base address and its HTTP credential. The credential is never
// logged or shown.
inline constexpr StringKey kContentServer{"CLumoDesklyDlg", "strContentServer", "http://content.lumo-deskly.example"};
inline constexpr StringKey kContentCredential{"CLumoDesklyDlg", "strContentCredential", "Tq8vLm2RzWc_kN4e"};
// section "CActionWeather"
inline constexpr StringKey kWeatherLastUpdate{"CActionWeather", "szLastUpdate", kNever};
// section "CTicker" and its interval in "CPropertyPageTicker"
inline constexpr StringKey kTickerLastUpdate{"CTicker", "strLastUpdate", kNever};
inline constexpr IntKey kTickerUpdateInterval{"CPropertyPageTicker", "iUpdateInterval", 1440};
// section "CPuzzleGame"
inline constexpr IntKey kPuzzleSizeSelection{"CPuzzleGame", "iCurSizeSelection", 1};
// section "CTranslator": the default is the full code of the user's UI language.
inline constexpr IntKey kLanguage{"CTranslator", "Language", -1};
// section "Settings": the mail progress window's place.
inline constexpr IntKey kMailX{"Settings", "X", -1};
inline constexpr IntKey kMailY{"Settings", "Y", -1};

int Read(const IntKey& key);
int Read(const IntKey& key, int defaultValue);
bool Write(const IntKey& key, int value);
std::string Read(const StringKey& key);
bool Write(const StringKey& key, const std::string& value);

// "%m/%d/%Y %H:%M:%S" of a moment; always digits, whatever the user's language.
std::string TimeStampText(const platform::COleDateTime& when);
// The current local time as a time stamp.
std::string NowTimeStamp();

// Whole minutes from `last` to `now`: days × 1440, truncated after adding half a
// second with the sign of the difference.
long long ElapsedMinutes(const platform::COleDateTime& last, const platform::COleDateTime& now);

// A stored time stamp, read with United States conventions; an unreadable one is kNever.
platform::COleDateTime ParseTimeStamp(const std::string& text);

// The rules that say whether a feed or the pictures are due again; every schedule asks
// here. The interval check: the stored time stamp and the stored interval in minutes,
// read as unsigned (a negative value is a very large one); due when the interval is at
// most the elapsed minutes, never while the stamp lies in the future.
bool IsUpdateDue(const StringKey& lastUpdate, const IntKey& interval);
bool IsUpdateDue(const std::string& lastUpdateText, int intervalMinutes, const platform::COleDateTime& now);
// The daily check: due unless the stamp's day and month are today's (the year is not compared).
bool IsNewDaySince(const StringKey& lastUpdate);
bool IsNewDaySince(const std::string& lastUpdateText, const platform::COleDateTime& now);

}  // namespace settings
