#pragma once
// Showing and hiding a top-level window with an animation: a roll or slide from a side or
// corner, an expansion from the centre, a fade, or a stepwise change of its opacity. An
// effect runs only where the desktop can do it and the user's effect settings allow it;
// otherwise the window is simply shown or hidden.
#include "platform/Types.h"

#include <functional>
#include <memory>

class QWidget;

namespace skin {

// What this desktop can do, on the scale the effects test against: 2 no animations,
// 3 animations, 6 also fades and opacity steps, 7 also drop shadows. Computed once.
int GetWindowsVersionClass();

// "Shown when created": the window asks to be visible once its opening effect runs.
// A plain show (OW_SHOW) shows only a window that is visible or asks to be.
void SetVisibleStyle(QWidget* window, bool visible);
bool HasVisibleStyle(const QWidget* window);

// The desktop's settings and abilities, read at construction.
struct FxEnvironment {
    bool slideAllowed = false;  // the desktop's menu-animation setting
    bool fadeAllowed = false;   // the desktop's fade setting
    int versionClass = 0;
    int displayDepth = 32;
    static FxEnvironment Current();
};

// The animation primitives. The real one runs Qt animations and timers from the event loop;
// tests record. Nothing here waits: every call returns at once.
class FxAnimator {
public:
    enum class Kind { Roll, Slide, Centre, Blend };
    virtual ~FxAnimator() = default;
    // Starts showing (`show`) or hiding the window with the animation; direction 1-8 or 0.
    // `finished` runs once the window has its end state, never when the window went first; it
    // may let the window go later (deleteLater), not at once.
    // A new animation of the same window first brings a running one to its end.
    virtual bool Animate(QWidget* window, Kind kind, int direction, bool show, int timeMs,
                         std::function<void()> finished);
    // Opacity 0-255.
    virtual void SetAlpha(QWidget* window, int alpha);
    // Runs `next` from the event loop after `ms` (0: once the events waiting now have run);
    // never when the window went first.
    virtual void After(QWidget* window, unsigned ms, std::function<void()> next);
};

class CWndSpecialFX {
public:
    enum OpenEffect {
        OW_SHOW,
        OW_HORIZONTAL,
        OW_VERTICAL,
        OW_DIAGONAL,
        OW_CENTER,
        OW_FADE,
        OW_TRANSPARENT,
        OW_ALPHAFADE
    };
    enum CloseEffect { CW_HIDE, CW_HORIZONTAL, CW_VERTICAL, CW_DIAGONAL, CW_CENTER, CW_FADE, CW_ALPHAFADE };

    CWndSpecialFX();
    explicit CWndSpecialFX(const FxEnvironment& environment, std::shared_ptr<FxAnimator> animator = nullptr);

    // Both start the effect and return at once, with 0 when it could not start (a bad code, no
    // window, a fade stopped by a fade-out). `done` runs once with the result when the window
    // has its end state: at once for a plain show or hide or a failure, at the animation's end
    // otherwise, and never when the window went first. The object may go before its effects end.
    using Done = std::function<void(int result)>;
    int OpenWindow(QWidget* window, int effect, int direction = 0, bool dropShadow = false, bool force = false,
                   bool slide = false, int timeMs = 200, int alphaStart = 10, int alphaEnd = 245, Done done = {});
    int CloseWindow(QWidget* window, int effect, int direction = 0, bool force = false, bool slide = false,
                    int timeMs = 200, int alphaStart = 245, int alphaEnd = 10, Done done = {});

    bool SlideAllowed() const { return slideAllowed_; }
    bool FadeAllowed() const { return fadeAllowed_; }
    bool AnimateSupported() const { return animateSupported_; }
    bool BlendSupported() const { return blendSupported_; }
    bool AlphaSupported() const { return alphaSupported_; }
    bool ShadowSupported() const { return shadowSupported_; }
    bool ShadowApplied() const { return shadowApplied_; }
    bool Aborted() const { return *abort_; }
    int LastResult() const { return lastResult_; }

    // Alpha change per step and the pause after each step, from start, end and time.
    struct AlphaSteps {
        int step;
        int delay;
    };
    static AlphaSteps ComputeAlphaSteps(int alphaStart, int alphaEnd, int timeMs);

private:
    void Force(bool force);
    void Unforce();
    bool CheckOpen(int effect, int direction) const;
    bool CheckClose(int effect, int direction) const;
    // Each returns the result and calls `done` with it, now or when the effect has ended.
    int RunOpen(int effect, int direction, bool slide, int timeMs, int a, int b, Done done);
    int RunClose(int effect, int direction, bool slide, int timeMs, int a, int b, Done done);
    int PlainShow(const Done& done);
    int AlphaFadeIn(int timeMs, int a, int b, Done done);
    int AlphaFadeOut(int timeMs, int a, int b, Done done);

    bool slideAllowed_;
    bool fadeAllowed_;
    bool slideForced_ = false;
    bool fadeForced_ = false;
    bool animateSupported_;
    bool blendSupported_;
    bool alphaSupported_;
    bool shadowSupported_;
    bool shadowApplied_ = false;
    // Shared with the fades still running after this object has gone.
    std::shared_ptr<bool> abort_ = std::make_shared<bool>(false);
    int lastResult_ = 0;
    QWidget* window_ = nullptr;
    std::shared_ptr<FxAnimator> animator_;
};

}  // namespace skin
