#pragma once
// Showing and hiding a top-level window with an animation: a roll or slide from a side or
// corner, an expansion from the centre, a fade, or a stepwise change of its opacity. An
// effect runs only where the desktop can do it and the user's effect settings allow it;
// otherwise the window is simply shown or hidden.
#include "platform/Types.h"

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

// The animation primitives. The real one runs Qt animations to their end; tests record.
class FxAnimator {
public:
    enum class Kind { Roll, Slide, Centre, Blend };
    virtual ~FxAnimator() = default;
    // Shows (`show`) or hides the window with the animation; direction 1-8 or 0.
    virtual bool Animate(QWidget* window, Kind kind, int direction, bool show, int timeMs);
    // Opacity 0-255.
    virtual void SetAlpha(QWidget* window, int alpha);
    virtual void Sleep(unsigned ms);
    virtual unsigned TickCount();
    // Runs the waiting events; true when one of them asked the window to close.
    virtual bool DispatchPending(QWidget* window);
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

    int OpenWindow(QWidget* window, int effect, int direction = 0, bool dropShadow = false, bool force = false,
                   bool slide = false, int timeMs = 200, int alphaStart = 10, int alphaEnd = 245);
    int CloseWindow(QWidget* window, int effect, int direction = 0, bool force = false, bool slide = false,
                    int timeMs = 200, int alphaStart = 245, int alphaEnd = 10);

    bool SlideAllowed() const { return slideAllowed_; }
    bool FadeAllowed() const { return fadeAllowed_; }
    bool AnimateSupported() const { return animateSupported_; }
    bool BlendSupported() const { return blendSupported_; }
    bool AlphaSupported() const { return alphaSupported_; }
    bool ShadowSupported() const { return shadowSupported_; }
    bool ShadowApplied() const { return shadowApplied_; }
    bool Aborted() const { return abort_; }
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
    int RunOpen(int effect, int direction, bool slide, int timeMs, int a, int b);
    int RunClose(int effect, int direction, bool slide, int timeMs, int a, int b);
    int PlainShow();
    int AlphaFadeIn(int timeMs, int a, int b);
    int AlphaFadeOut(int timeMs, int a, int b);

    bool slideAllowed_;
    bool fadeAllowed_;
    bool slideForced_ = false;
    bool fadeForced_ = false;
    bool animateSupported_;
    bool blendSupported_;
    bool alphaSupported_;
    bool shadowSupported_;
    bool shadowApplied_ = false;
    bool abort_ = false;
    int lastResult_ = 0;
    QWidget* window_ = nullptr;
    std::shared_ptr<FxAnimator> animator_;
};

}  // namespace skin
