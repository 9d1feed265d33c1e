/*
 * Exercises CWndSpecialFX's open and close effects against a RecordingAnimator that finishes each
 * animation at once, records alpha values and nonzero pauses, and queues deferred steps until
 * RunPending drains them in place of the event loop. A MessageBoxRecorder captures the error boxes
 * that bad effect or direction numbers raise. In the fixture tests a call returns after its first
 * step, so later steps, reports and abort checks happen only inside RunPending. The RealAnimations
 * tests pass no animator and wait on the real event loop through QTest::qWaitFor.
 */
#include "skin/WndSpecialFX.h"

#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using skin::CWndSpecialFX;
using skin::FxAnimator;
using skin::FxEnvironment;

namespace {

// Records the primitives; animations end at once, and the steps that the event loop would
// run later wait in a queue until the test runs them.
class RecordingAnimator : public FxAnimator {
public:
    // One Animate call as it was asked for: its primitive, its direction and whether it showed or
    // hid the window.
    struct Animation {
        Kind kind;
        int direction;
        bool show;
    };
    // Finishes every animation inside the call: it shows or hides the window, then calls finished
    // synchronously and reports success; the unnamed int is ignored.
    bool Animate(QWidget* window, Kind kind, int direction, bool show, int, std::function<void()> finished) override {
        animations.push_back({kind, direction, show});
        if (show)
            window->show();
        else
            window->hide();
        if (finished) finished();
        return true;
    }
    // Only records the value and never touches the window's real opacity, so the tests read fades
    // from this list.
    void SetAlpha(QWidget*, int alpha) override { alphas.push_back(alpha); }
    // Never waits: a nonzero delay is logged in sleeps and the step joins the queue, so sleeps
    // counts paused steps while a zero delay leaves no trace.
    void After(QWidget*, unsigned ms, std::function<void()> next) override {
        if (ms > 0) sleeps.push_back(ms);
        pending.push_back(std::move(next));
    }
    // What the event loop would do: every waiting step, and the steps those ask for.
    void RunPending() {
        // The queue is checked again after each step, since a step usually queues the next one
        // through After; steps run first in, first out.
        while (!pending.empty()) {
            // Moved out and popped before it runs, so the running step is not the element being
            // destroyed and anything it queues lands behind the rest.
            auto next = std::move(pending.front());
            pending.pop_front();
            next();
        }
    }

    std::vector<Animation> animations;
    std::vector<int> alphas;
    std::vector<unsigned> sleeps;
    std::deque<std::function<void()>> pending;
};

// Both flags on, with 7 and 32 in the last two fields; tests below lower the third to 2 to turn
// animation off and the fourth to 8 to rule out alpha.
FxEnvironment Capable() { return FxEnvironment{true, true, 7, 32}; }

struct Fixture : ::testing::Test {
    std::shared_ptr<RecordingAnimator> animator = std::make_shared<RecordingAnimator>();
    QWidget window;
    MessageBoxRecorder boxes;
};

// Inclusive at both ends, counting up for a positive step and down otherwise: Range(245, 10, -1)
// gives 236 values.
std::vector<int> Range(int from, int to, int step) {
    std::vector<int> out;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) out.push_back(v);
    return out;
}

}  // namespace

// One bad call: open picks OpenWindow or CloseWindow, followed by the effect and direction numbers
// and the exact error text expected.
struct BadCall {
    bool open;
    int effect;
    int direction;
    const char* text;
};

class EffectErrors : public ::testing::TestWithParam<BadCall> {};

TEST_P(EffectErrors, ShowTheErrorBoxAndLeaveTheWindowAlone) {
    const BadCall& c = GetParam();
    MessageBoxRecorder boxes;
    auto animator = std::make_shared<RecordingAnimator>();
    CWndSpecialFX fx(Capable(), animator);
    QWidget window;
    // Marked visible so that a successful show would reveal it; staying hidden proves the rejected
    // call changed nothing.
    skin::SetVisibleStyle(&window, true);
    int result =
        c.open ? fx.OpenWindow(&window, c.effect, c.direction) : fx.CloseWindow(&window, c.effect, c.direction);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fx.LastResult(), 0);
    auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, "Error:");
    EXPECT_EQ(shown[0].style & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(animator->animations.empty());
}

// Open rejects effect 8 and close already rejects 7; each direction message names its effect, and
// the diagonal ones speak of a start corner instead.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectErrors,
    ::testing::Values(
        BadCall{true, 8, 0, "CWndSpecialFX::OpenWindow( )\n\nNo proper effect defined..."},
        BadCall{true, 1, 3, "CWndSpecialFX::OpenWindow( )\nEffect: OW_HORIZONTAL\n\nNo proper direction defined..."},
        BadCall{true, 2, 1, "CWndSpecialFX::OpenWindow( )\nEffect: OW_VERTICAL\n\nNo proper direction defined..."},
        BadCall{true, 3, 4, "CWndSpecialFX::OpenWindow( )\nEffect: OW_DIAGONAL\n\nNo proper start corner defined..."},
        BadCall{false, 7, 0, "CWndSpecialFX::CloseWindow( )\n\nNo proper effect defined..."},
        BadCall{false, 1, 0, "CWndSpecialFX::CloseWindow( )\nEffect: CW_HORIZONTAL\n\nNo proper direction defined..."},
        BadCall{false, 2, 5, "CWndSpecialFX::CloseWindow( )\nEffect: CW_VERTICAL\n\nNo proper direction defined..."},
        BadCall{false, 3, 9,
                "CWndSpecialFX::CloseWindow( )\nEffect: CW_DIAGONAL\n\nNo proper start corner defined..."}));

// Each case lists the two alpha ends, the time in ms, then the expected step and delay.
TEST(AlphaSteps, StepAndDelayFollowTheRangeAndTime) {
    struct Case {
        int a, b, t, step, delay;
    } cases[] = {
        {10, 245, 200, 1, 0},   // range 235 >= 200: step round(1.175) = 1, no pause
        {0, 255, 100, 3, 0},    // step round(2.55) = 3
        {0, 10, 200, 1, 2},     // per round(20) = 20, delay 1 * 20 / 10
        {10, 245, 1000, 1, 0},  // per 4, delay 4 / 235 = 0
        {245, 10, 200, 1, 0},   // the range is the same both ways
        {50, 50, 200, 1, 0},    // equal ends: one value, no division by zero
        {0, 255, 0, 255, 0},    // no time: all at once
    };
    for (const Case& c : cases) {
        auto s = CWndSpecialFX::ComputeAlphaSteps(c.a, c.b, c.t);
        EXPECT_EQ(s.step, c.step) << c.a << "->" << c.b << " in " << c.t;
        EXPECT_EQ(s.delay, c.delay) << c.a << "->" << c.b << " in " << c.t;
    }
}

// From 10 to 245 in 200 ms is step 1 with no delay, as in the first table case; with the leading 0
// that makes 1 + 236 = 237 alpha values.
TEST_F(Fixture, AlphaFadeInSetsEveryValueWithoutSleeping) {
    CWndSpecialFX fx(Capable(), animator);
    int result = -1;
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 10, 245,
                            [&](int r) { result = r; }),
              1);
    // The call returns after the first step; the event loop runs the others.
    EXPECT_EQ(animator->alphas, (std::vector<int>{0, 10}));
    EXPECT_EQ(result, -1);
    animator->RunPending();
    EXPECT_EQ(result, 1);
    ASSERT_EQ(animator->alphas.size(), 237u);
    EXPECT_EQ(animator->alphas.front(), 0);  // made transparent before it shows
    std::vector<int> steps(animator->alphas.begin() + 1, animator->alphas.end());
    EXPECT_EQ(steps, Range(10, 245, 1));
    EXPECT_TRUE(animator->sleeps.empty());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Fixture, SlowAlphaFadeSleepsThroughTheInjectedClock) {
    CWndSpecialFX fx(Capable(), animator);
    // 0 to 10 in 200 ms is step 1 with a 2 ms delay, giving eleven 2 ms pauses, one for each value
    // from 0 to 10.
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 0, 10), 1);
    animator->RunPending();
    EXPECT_EQ(animator->sleeps, std::vector<unsigned>(11, 2u));
}

TEST_F(Fixture, AlphaFadeEndingAt255Terminates) {
    CWndSpecialFX fx(Capable(), animator);
    // 250 to 255 in 1 ms: the range of 5 is at least the time, so the step is 5 and the fade lands
    // exactly on 255 and stops; the first 0 is the transparent start.
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 1, 250, 255), 1);
    animator->RunPending();
    EXPECT_EQ(animator->alphas, (std::vector<int>{0, 250, 255}));
}

TEST_F(Fixture, CloseRequestDuringTheFadeEndsIt) {
    CWndSpecialFX fx(Capable(), animator);
    int result = -1;
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 10, 245,
                            [&](int r) { result = r; }),
              1);
    // Among the events between two steps.
    window.close();
    animator->RunPending();
    // No value after 10 is set, yet the callback still receives 1, unlike the 0 that an abort by a
    // fade-out gives below.
    EXPECT_EQ(animator->alphas, (std::vector<int>{0, 10}));
    EXPECT_EQ(result, 1);
}

TEST_F(Fixture, AlphaFadeOutStepsDownAndStopsFadeIns) {
    CWndSpecialFX fx(Capable(), animator);
    // A fade-in under way stops at its next step.
    int fadeIn = -1;
    fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 10, 245,
                  [&](int r) { fadeIn = r; });
    animator->alphas.clear();
    EXPECT_EQ(fx.CloseWindow(&window, CWndSpecialFX::CW_ALPHAFADE, 0, false, false, 200, 245, 10), 1);
    animator->RunPending();
    // The fade-in's queued step runs first, sees the abort and reports 0 without adding an alpha,
    // so every value from 245 down to 10 comes from the fade-out.
    EXPECT_EQ(fadeIn, 0);
    EXPECT_EQ(animator->alphas, Range(245, 10, -1));
    EXPECT_TRUE(fx.Aborted());
    // And a later one does not start.
    animator->alphas.clear();
    int later = -1;
    // Once aborted, a new fade-in returns 0 at once: it sets only the transparent 0, reports 0
    // synchronously and queues nothing.
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 10, 245,
                            [&](int r) { later = r; }),
              0);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(animator->alphas, std::vector<int>{0});
    EXPECT_TRUE(animator->pending.empty());
}

TEST_F(Fixture, WithoutAnimationsEveryEffectIsAPlainShowOrHide) {
    CWndSpecialFX fx(FxEnvironment{true, true, 2, 32}, animator);  // no animation support at all
    // Direction per effect: 1 for horizontal, 3 for vertical, 5 for diagonal and 0 elsewhere; none
    // of these is in the error table for open or close.
    const int openDirections[] = {0, 1, 3, 5, 0, 0, 0, 0};
    // Effects 0..7 are opened in turn; close effect 7 is rejected, so 6 is used for it. Hiding the
    // window and setting the visible style first lets every open really show it.
    for (int effect = 0; effect <= 7; ++effect) {
        window.hide();
        skin::SetVisibleStyle(&window, true);
        EXPECT_EQ(fx.OpenWindow(&window, effect, openDirections[effect]), 1) << effect;
        EXPECT_TRUE(window.isVisible()) << effect;
        EXPECT_EQ(fx.CloseWindow(&window, effect == 7 ? 6 : effect, openDirections[effect]), 1) << effect;
        EXPECT_FALSE(window.isVisible()) << effect;
    }
    EXPECT_TRUE(animator->animations.empty());
    EXPECT_TRUE(animator->alphas.empty());
}

TEST_F(Fixture, ForceAnimatesOnceAndSwitchesTheSettingOffAgain) {
    CWndSpecialFX fx(FxEnvironment{false, false, 6, 32}, animator);
    // The fifth argument true forces one Centre animation, and afterwards SlideAllowed and
    // FadeAllowed read false again.
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_CENTER, 0, false, true), 1);
    ASSERT_EQ(animator->animations.size(), 1u);
    EXPECT_EQ(animator->animations[0].kind, FxAnimator::Kind::Centre);
    EXPECT_FALSE(fx.SlideAllowed());
    EXPECT_FALSE(fx.FadeAllowed());
    // Without force the same call is a plain show.
    window.hide();
    // The fixture window never got the visible style, so the plain show leaves it hidden and
    // returns 0, as the plain-show test below also shows.
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_CENTER), 0);
    EXPECT_EQ(animator->animations.size(), 1u);
}

TEST_F(Fixture, SlideAndRollAndFallbacksPickTheirPrimitive) {
    CWndSpecialFX fx(FxEnvironment{true, true, 6, 32}, animator);
    // Slide keeps the caller's direction 2; closing CW_DIAGONAL with corner 8 is recorded as Roll
    // with show false.
    fx.OpenWindow(&window, CWndSpecialFX::OW_HORIZONTAL, 2, false, false, true);
    fx.CloseWindow(&window, CWndSpecialFX::CW_DIAGONAL, 8, false, false);
    // Alpha effects need more than 8 bits per pixel: the fade stands in.
    CWndSpecialFX lowColour(FxEnvironment{true, true, 6, 8}, animator);
    lowColour.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE);
    ASSERT_EQ(animator->animations.size(), 3u);
    EXPECT_EQ(animator->animations[0].kind, FxAnimator::Kind::Slide);
    EXPECT_EQ(animator->animations[0].direction, 2);
    EXPECT_EQ(animator->animations[1].kind, FxAnimator::Kind::Roll);
    EXPECT_FALSE(animator->animations[1].show);
    EXPECT_EQ(animator->animations[2].kind, FxAnimator::Kind::Blend);
    EXPECT_TRUE(animator->alphas.empty());
}

TEST_F(Fixture, PlainShowKeepsAWindowThatDidNotAskToBeVisibleHidden) {
    CWndSpecialFX fx(Capable(), animator);
    // Without the visible style OW_SHOW returns 0 and keeps the window hidden; with it and the
    // fourth argument true, the window shows and ShadowApplied stays on until CW_HIDE.
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_SHOW), 0);
    EXPECT_FALSE(window.isVisible());
    skin::SetVisibleStyle(&window, true);
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_SHOW, 0, true), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(fx.ShadowApplied());
    fx.CloseWindow(&window, CWndSpecialFX::CW_HIDE);
    EXPECT_FALSE(fx.ShadowApplied());
}

// The real animations run from the event loop: the call returns with the window on its way,
// and the report comes with the window restored.
TEST(RealAnimations, RunToTheirEndAndRestoreTheWindow) {
    // With no animator given, the effects run on timers of the real event loop, so their results
    // arrive only inside qWaitFor.
    CWndSpecialFX fx(FxEnvironment{true, true, 6, 32});
    QWidget window;
    window.setGeometry(100, 100, 120, 80);
    int opened = -1;
    // OW_DIAGONAL from corner 7 over 60 ms: the call returns 1 with the window shown but masked to
    // a corner, and the callback fires later.
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_DIAGONAL, 7, false, false, true, 60, 10, 245,
                            [&](int r) { opened = r; }),
              1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(opened, -1);
    EXPECT_FALSE(window.mask().isEmpty());  // only a corner shows yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened != -1; }));
    EXPECT_EQ(opened, 1);
    // At the end the temporary mask is gone and the window is back at (100,100).
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_EQ(window.pos(), QPoint(100, 100));

    int closed = -1;
    // CW_FADE from 245 to 10 keeps the window visible while it runs; after the report it is hidden
    // and its opacity is back at 1.0.
    EXPECT_EQ(fx.CloseWindow(&window, CWndSpecialFX::CW_FADE, 0, false, false, 60, 245, 10, [&](int r) { closed = r; }),
              1);
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed != -1; }));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
}

// A close that starts while the opening still runs first brings the opening to its end: the
// window keeps its own mask and place and ends hidden.
TEST(RealAnimations, ACloseDuringTheOpeningEndsItFirst) {
    CWndSpecialFX fx(FxEnvironment{true, true, 6, 32});
    QWidget window;
    window.setGeometry(100, 100, 120, 80);
    // A 100×80 mask on a 120×80 window, so a restored mask can be told apart both from no mask and
    // from an animation mask.
    const QRegion own(0, 0, 100, 80);
    window.setMask(own);
    std::vector<std::string> reports;
    // A 5000 ms slide alone would use up qWaitFor's default 5 second wait, so both reports
    // arriving shows that the close cut the opening short.
    fx.OpenWindow(&window, CWndSpecialFX::OW_HORIZONTAL, 1, false, false, true, 5000, 10, 245,
                  [&](int) { reports.push_back("opened"); });
    EXPECT_NE(window.pos(), QPoint(100, 100));  // sliding in
    fx.CloseWindow(&window, CWndSpecialFX::CW_CENTER, 0, false, false, 60, 245, 10,
                   [&](int) { reports.push_back("closed"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.mask(), own);
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

// A window that goes during its animation takes the animation with it: no report comes.
TEST(RealAnimations, AWindowThatGoesTakesItsAnimationAlong) {
    CWndSpecialFX fx(FxEnvironment{true, true, 6, 32});
    bool reported = false;
    auto* window = new QWidget;
    window->resize(120, 80);
    fx.OpenWindow(window, CWndSpecialFX::OW_CENTER, 0, false, false, false, 30, 10, 245, [&](int) { reported = true; });
    // Deleted in the middle of its animation, so its callback must never run.
    delete window;
    // The same animation of a window that stays: once it has reported, the other would have.
    QWidget stays;
    stays.resize(120, 80);
    bool staysReported = false;
    fx.OpenWindow(&stays, CWndSpecialFX::OW_CENTER, 0, false, false, false, 30, 10, 245,
                  [&](int) { staysReported = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return staysReported; }));
    EXPECT_FALSE(reported);
}

TEST(VersionClass, ThisDesktopCanAnimate) {
    // The offscreen test platform moves, masks and fades windows, as X11 does.
    EXPECT_EQ(skin::GetWindowsVersionClass(), 6);
    EXPECT_EQ(skin::FxEnvironment::Current().versionClass, 6);
}
