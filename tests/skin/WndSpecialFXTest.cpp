#include "skin/WndSpecialFX.h"

#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

using skin::CWndSpecialFX;
using skin::FxAnimator;
using skin::FxEnvironment;

namespace {

// Records the primitives; never sleeps, never animates.
class RecordingAnimator : public FxAnimator {
public:
    struct Animation {
        Kind kind;
        int direction;
        bool show;
    };
    bool Animate(QWidget* window, Kind kind, int direction, bool show, int) override {
        animations.push_back({kind, direction, show});
        if (show)
            window->show();
        else
            window->hide();
        return true;
    }
    void SetAlpha(QWidget*, int alpha) override { alphas.push_back(alpha); }
    void Sleep(unsigned ms) override { sleeps.push_back(ms); }
    unsigned TickCount() override { return 1000; }
    bool DispatchPending(QWidget*) override { return closeOnDispatch; }

    std::vector<Animation> animations;
    std::vector<int> alphas;
    std::vector<unsigned> sleeps;
    bool closeOnDispatch = false;
};

FxEnvironment Capable() { return FxEnvironment{true, true, 7, 32}; }

struct Fixture : ::testing::Test {
    std::shared_ptr<RecordingAnimator> animator = std::make_shared<RecordingAnimator>();
    QWidget window;
    MessageBoxRecorder boxes;
};

std::vector<int> Range(int from, int to, int step) {
    std::vector<int> out;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) out.push_back(v);
    return out;
}

}  // namespace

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

TEST_F(Fixture, AlphaFadeInSetsEveryValueWithoutSleeping) {
    CWndSpecialFX fx(Capable(), animator);
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 10, 245), 1);
    ASSERT_EQ(animator->alphas.size(), 237u);
    EXPECT_EQ(animator->alphas.front(), 0);  // made transparent before it shows
    std::vector<int> steps(animator->alphas.begin() + 1, animator->alphas.end());
    EXPECT_EQ(steps, Range(10, 245, 1));
    EXPECT_TRUE(animator->sleeps.empty());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Fixture, SlowAlphaFadeSleepsThroughTheInjectedClock) {
    CWndSpecialFX fx(Capable(), animator);
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 0, 10), 1);
    EXPECT_EQ(animator->sleeps, std::vector<unsigned>(11, 2u));
}

TEST_F(Fixture, AlphaFadeEndingAt255Terminates) {
    CWndSpecialFX fx(Capable(), animator);
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 1, 250, 255), 1);
    EXPECT_EQ(animator->alphas.back(), 255);
}

TEST_F(Fixture, CloseRequestDuringTheFadeEndsIt) {
    animator->closeOnDispatch = true;
    CWndSpecialFX fx(Capable(), animator);
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 10, 245), 1);
    EXPECT_EQ(animator->alphas, (std::vector<int>{0, 10}));
}

TEST_F(Fixture, AlphaFadeOutStepsDownAndStopsLaterFadeIns) {
    CWndSpecialFX fx(Capable(), animator);
    EXPECT_EQ(fx.CloseWindow(&window, CWndSpecialFX::CW_ALPHAFADE, 0, false, false, 200, 245, 10), 1);
    EXPECT_EQ(animator->alphas, Range(245, 10, -1));
    EXPECT_TRUE(fx.Aborted());
    animator->alphas.clear();
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_ALPHAFADE, 0, false, false, false, 200, 10, 245), 0);
    EXPECT_EQ(animator->alphas, std::vector<int>{0});
}

TEST_F(Fixture, WithoutAnimationsEveryEffectIsAPlainShowOrHide) {
    CWndSpecialFX fx(FxEnvironment{true, true, 2, 32}, animator);  // no animation support at all
    const int openDirections[] = {0, 1, 3, 5, 0, 0, 0, 0};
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
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_CENTER, 0, false, true), 1);
    ASSERT_EQ(animator->animations.size(), 1u);
    EXPECT_EQ(animator->animations[0].kind, FxAnimator::Kind::Centre);
    EXPECT_FALSE(fx.SlideAllowed());
    EXPECT_FALSE(fx.FadeAllowed());
    // Without force the same call is a plain show.
    window.hide();
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_CENTER), 0);
    EXPECT_EQ(animator->animations.size(), 1u);
}

TEST_F(Fixture, SlideAndRollAndFallbacksPickTheirPrimitive) {
    CWndSpecialFX fx(FxEnvironment{true, true, 6, 32}, animator);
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
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_SHOW), 0);
    EXPECT_FALSE(window.isVisible());
    skin::SetVisibleStyle(&window, true);
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_SHOW, 0, true), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(fx.ShadowApplied());
    fx.CloseWindow(&window, CWndSpecialFX::CW_HIDE);
    EXPECT_FALSE(fx.ShadowApplied());
}

TEST(RealAnimations, RunToTheirEndAndRestoreTheWindow) {
    CWndSpecialFX fx(FxEnvironment{true, true, 6, 32});
    QWidget window;
    window.setGeometry(100, 100, 120, 80);
    EXPECT_EQ(fx.OpenWindow(&window, CWndSpecialFX::OW_DIAGONAL, 7, false, false, true, 60), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_EQ(window.pos(), QPoint(100, 100));
    EXPECT_EQ(fx.CloseWindow(&window, CWndSpecialFX::CW_FADE, 0, false, false, 60), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
}

TEST(VersionClass, ThisDesktopCanAnimate) {
    // The offscreen test platform moves, masks and fades windows, as X11 does.
    EXPECT_EQ(skin::GetWindowsVersionClass(), 6);
    EXPECT_EQ(skin::FxEnvironment::Current().versionClass, 6);
}
