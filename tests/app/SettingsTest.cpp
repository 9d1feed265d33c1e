/*
 * Checks the settings layer: keys read from an empty profile return their built-in defaults, and
 * IsUpdateDue decides whether a stored time stamp plus an interval in minutes has passed. Time
 * stamps are written in United States month/day order whatever the user's language, so they parse
 * back the same for every user. The overload taking keys rereads the profile on each call, and it
 * takes "now" from the platform clock, which tests can set and advance.
 */
#include "app/Settings.h"

#include "platform/Clock.h"
#include "platform/OleDateTime.h"
#include "platform/Profile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using platform::COleDateTime;

// Each key carries its own default, returned when the profile has no entry; keys hold ints or
// strings, and a key also names the profile section it lives in.
TEST(Settings, EmptyProfileGivesTheTableDefaults) {
    EXPECT_EQ(settings::Read(settings::kTopMost), 1);
    EXPECT_EQ(settings::Read(settings::kSound), 0);
    EXPECT_EQ(settings::Read(settings::kNoInetConnect), 0);
    EXPECT_EQ(settings::Read(settings::kHasSeenPuzzle), 1);
    EXPECT_EQ(settings::Read(settings::kTickerUpdateInterval), 1440);
    EXPECT_EQ(settings::Read(settings::kWeatherLastUpdate), "1/25/1996 8:30:00");
    EXPECT_EQ(settings::Read(settings::kContentCredential), "Tq8vLm2RzWc_kN4e");
    EXPECT_EQ(std::string(settings::kContentServer.section), "CLumoDesklyDlg");
}

TEST(Settings, UpdateIntervalBoundaries) {
    COleDateTime last(2026, 12, 12, 10, 0, 0);
    struct Case {
        double minutesLater;
        int interval;
        bool due;
    } cases[] = {
        {1439, 1440, false},   {1440, 1440, true},   {1439.995, 1440, true},  // 0.3 s short: half a second rounds up
        {1439.9, 1440, false}, {0, 0, true},         {-5, 1440, false},       // a stored time in the future
        {-5, 0, false},        {100000, 1440, true}, {-0.001, 0, true},       // within half a second of now
        {100000, -1, false},  // a negative interval is a very large one, for every schedule alike
    };
    for (const auto& c : cases) {
        // Adding to a COleDateTime counts in days, so minutes are divided by 1440; 1440 minutes
        // adds exactly 1.0.
        COleDateTime now = last + c.minutesLater / 1440.0;
        EXPECT_EQ(settings::IsUpdateDue(settings::TimeStampText(last), c.interval, now), c.due)
            << c.minutesLater << " / " << c.interval;
    }
}

// A stamp that does not parse, the never value included, counts as long past, so any positive
// interval is due.
TEST(Settings, NeverStampMakesEveryIntervalDue) {
    COleDateTime now(2026, 12, 13, 0, 0, 0);
    EXPECT_TRUE(settings::IsUpdateDue(settings::kNever, 1440, now));
    EXPECT_TRUE(settings::IsUpdateDue("not a date", 1440, now));
}

TEST(Settings, TimeStampWrittenForAGermanUserReadsBackAsUnitedStates) {
    testenv::GermanUser german;
    // Language 1 gives German date names; 125 puts back 2 so later tests see English names again.
    platform::SetDateNamesLanguage(1);
    COleDateTime when(2026, 3, 4, 5, 6, 7);  // 4 March: day and month differ
    std::string text = settings::TimeStampText(when);
    // Month before day with zero padding: 4 March gives "03/04", not "04/03".
    EXPECT_EQ(text, "03/04/2026 05:06:07");
    settings::Write(settings::kWeatherLastUpdate, text);
    COleDateTime back;
    ASSERT_TRUE(back.ParseDateTime(settings::Read(settings::kWeatherLastUpdate)));
    EXPECT_EQ(back, when);
    platform::SetDateNamesLanguage(2);
}

// Fixing the clock makes Advance move time exactly, so 1441 minutes is just past the 1440 default.
TEST(Settings, IsUpdateDueReadsTheProfileEveryTime) {
    using namespace std::chrono;
    platform::Clock::Set(system_clock::now());
    settings::Write(settings::kTickerLastUpdate, settings::NowTimeStamp());
    EXPECT_FALSE(settings::IsUpdateDue(settings::kTickerLastUpdate, settings::kTickerUpdateInterval));
    platform::Clock::Advance(minutes(1441));
    EXPECT_TRUE(settings::IsUpdateDue(settings::kTickerLastUpdate, settings::kTickerUpdateInterval));
    // Writing the raw profile key behind the settings layer's back shows the interval is read
    // again: 5000 minutes have not yet passed.
    platform::WriteProfileInt("CPropertyPageTicker", "iUpdateInterval", 5000);
    EXPECT_FALSE(settings::IsUpdateDue(settings::kTickerLastUpdate, settings::kTickerUpdateInterval));
    platform::Clock::Reset();
}
