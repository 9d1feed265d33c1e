/*
 * Drives the show and hide effects of a top-level Qt window. OpenWindow and CloseWindow check the
 * effect code and direction, showing an error box on a bad pair. If asked, they briefly force the
 * user's effect settings on, then dispatch through RunOpen or RunClose. From there the work goes
 * either to the FxAnimator, which runs mask, move or opacity animations as children of the window,
 * or to a timer-driven stepwise alpha fade. Capability flags are fixed at construction from the
 * platform name and screen depth, and a shared abort flag lets a fade-out stop a fade-in that is
 * still stepping.
 */
#include "skin/WndSpecialFX.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace skin {
namespace {

// Dynamic property name that SetVisibleStyle writes and HasVisibleStyle reads on the window.
constexpr const char* kVisibleStyle = "deskly_visible_style";
constexpr const char* kErrorCaption = "Error:";
// Object name that tags effect animations, so EndRunningAnimation can find them among the window's
// direct children.
constexpr const char* kAnimationName = "deskly_fx";

// Maps the Qt platform plugin to the capability scale: xcb and offscreen give 6, any wayland
// variant 3, every other platform 2; the constructor tests against 3, 6 and 7, so no platform here
// reaches drop shadows.
int ComputeVersionClass() {
    QString platform = QGuiApplication::platformName();
    if (platform == "xcb" || platform == "offscreen") return 6;  // geometry, masks and window opacity
    if (platform.startsWith("wayland")) return 3;                // masks only; no opacity, no moving
    return 2;
}

// Division rounded to nearest with halves up, for a non-negative numerator and positive
// denominator: 7/2 gives (14+2)/4 = 4, and 5/3 gives (10+3)/6 = 2.
int RoundHalfUp(int numerator, int denominator) { return (2 * numerator + denominator) / (2 * denominator); }

// Notes a close request that reaches the window while a fade runs.
class CloseWatch : public QObject {
public:
    using QObject::QObject;
    // Set by the filter and read by AlphaFade::Step between steps; it is never reset, so one watch
    // serves one fade.
    bool closeSeen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) closeSeen = true;
        // Returning false lets the close event go on to the window; the watch only observes.
        return false;
    }
};

// The part of the window visible at progress p (0 none, 1 all), and the window's offset
// from its place for a slide.
QRect VisiblePart(FxAnimator::Kind kind, int direction, QSize size, double p, QPoint& offset) {
    int w = size.width(), h = size.height();
    // Visible size scales with p and is rounded: w 200 and p 0.3 give vw 60.
    int vw = static_cast<int>(std::lround(w * p)), vh = static_cast<int>(std::lround(h * p));
    offset = QPoint(0, 0);
    // The centred rectangle grows from the middle: with w 200 and vw 60 it starts at x 70.
    if (kind == FxAnimator::Kind::Centre) return QRect((w - vw) / 2, (h - vh) / 2, vw, vh);
    // Directions 1 and 2 are left and right, 3 and 4 top and bottom, and 5 to 8 combine them as
    // top-left, bottom-left, top-right and bottom-right; any other value keeps the full rectangle.
    bool fromLeft = direction == 1 || direction == 5 || direction == 6;
    bool fromRight = direction == 2 || direction == 7 || direction == 8;
    bool fromTop = direction == 3 || direction == 5 || direction == 7;
    bool fromBottom = direction == 4 || direction == 6 || direction == 8;
    QRect part(0, 0, w, h);
    bool slide = kind == FxAnimator::Kind::Slide;
    if (fromLeft) {
        // A roll reveals the window's left strip growing rightward. A slide shows the right strip
        // at w - vw and moves the window left by the same amount, so that strip sits at the
        // window's place: w 200, p 0.3 shows x 140..199 moved left by 140.
        part.setLeft(slide ? w - vw : 0);
        part.setWidth(vw);
        if (slide) offset.setX(-(w - vw));
    } else if (fromRight) {
        // Mirrors the left case: a roll shows the right strip, while a slide shows the left strip
        // and shifts the window right by w - vw.
        part.setLeft(slide ? 0 : w - vw);
        part.setWidth(vw);
        if (slide) offset.setX(w - vw);
    }
    // The vertical axis works the same way and combines with the horizontal one for the corner
    // directions.
    if (fromTop) {
        part.setTop(slide ? h - vh : 0);
        part.setHeight(vh);
        if (slide) offset.setY(-(h - vh));
    } else if (fromBottom) {
        part.setTop(slide ? 0 : h - vh);
        part.setHeight(vh);
        if (slide) offset.setY(h - vh);
    }
    return part;
}

// A running animation of the window jumps to its end (its end state and its report), so
// that the next one starts from the window's own state.
void EndRunningAnimation(QWidget* window) {
    // Setting a running animation to its total duration emits its last value and its finished
    // signal. Its end lambda then restores mask, place or opacity and reports before the new
    // animation reads the window.
    for (auto* running : window->findChildren<QVariantAnimation*>(kAnimationName, Qt::FindDirectChildrenOnly))
        if (running->state() == QAbstractAnimation::Running) running->setCurrentTime(running->totalDuration());
}

// Calls frame(v) for v going from `from` to `to` over timeMs from the event loop, then
// `end`. The animation is the window's child: it goes with the window, and so do its calls.
void Run(QWidget* window, int timeMs, double from, double to, std::function<void(double)> frame,
         std::function<void()> end) {
    // Parented to the window, so the animation and its connections go with it and neither callback
    // runs afterwards.
    auto* animation = new QVariantAnimation(window);
    animation->setObjectName(kAnimationName);
    // At least 1 ms, so a zero or negative time still runs one animation that finishes and calls
    // end.
    animation->setDuration(std::max(timeMs, 1));
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [frame = std::move(frame)](const QVariant& v) { frame(v.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, animation, std::move(end));
    // DeleteWhenStopped frees the animation once it finishes or is stopped.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// One alpha fade, a step at a time from the event loop; it lives as long as its next step.
struct AlphaFade : std::enable_shared_from_this<AlphaFade> {
    std::shared_ptr<FxAnimator> animator;
    std::shared_ptr<bool> abort;  // the effect object's: a fade-out stops a fade-in
    QPointer<QWidget> window;
    QPointer<CloseWatch> watch;  // fade-ins only
    // A fade-in counts alpha up toward end, a fade-out counts down.
    bool in = true;
    int alpha = 0;
    int end = 0;
    int step = 1;
    // Pause in ms between steps, from ComputeAlphaSteps.
    unsigned delay = 0;
    CWndSpecialFX::Done done;

    // The result so far: 0 when the fade ended unfinished, 1 otherwise.
    int Step() {
        // A window that is gone ends with 0 without calling End, so done is not called.
        if (!window) return 0;
        // A close request among the events that ran since the last step ends a fade-in.
        if (watch && watch->closeSeen) return End(1);
        // A whole number, so that an end value of 255 still ends the fade.
        if (in ? alpha > end : alpha < end) return End(1);
        // Only a fade-in heeds the abort flag raised by a fade-out of the same effect object, and
        // it reports 0.
        if (in && *abort) return End(0);
        animator->SetAlpha(window, alpha);
        alpha += in ? step : -step;
        // The captured shared pointer keeps this fade alive until its next step runs.
        animator->After(window, delay, [self = shared_from_this()] { self->Step(); });
        // 1 means still running; End reports the final result later through done.
        return 1;
    }

    // Removes and frees a fade-in's close watch, then reports the result.
    int End(int result) {
        if (watch) {
            window->removeEventFilter(watch);
            watch->deleteLater();
        }
        if (done) done(result);
        return result;
    }
};

}  // namespace

int GetWindowsVersionClass() {
    // The static local computes the class once, on the first call, which needs the application
    // object to exist for the platform name.
    static const int versionClass = ComputeVersionClass();
    return versionClass;
}

void SetVisibleStyle(QWidget* window, bool visible) {
    if (window) window->setProperty(kVisibleStyle, visible);
}

bool HasVisibleStyle(const QWidget* window) {
    // Visible now or marked to be shown: either lets a plain show go ahead.
    return window && (window->isVisible() || window->property(kVisibleStyle).toBool());
}

FxEnvironment FxEnvironment::Current() {
    FxEnvironment env;
    // Qt's menu animation and menu fade settings gate the slide and fade effects.
    env.slideAllowed = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
    env.fadeAllowed = QApplication::isEffectEnabled(Qt::UI_FadeMenu);
    env.versionClass = GetWindowsVersionClass();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the depth counts as 8, which turns off alpha steps, since they need
    // a depth above 8.
    env.displayDepth = screen ? screen->depth() : 8;
    return env;
}

bool FxAnimator::Animate(QWidget* window, Kind kind, int direction, bool show, int timeMs,
                         std::function<void()> finished) {
    // A null window returns false and never calls finished.
    if (!window) return false;
    // Finishing any running effect first makes the mask, place and opacity read below the window's
    // resting state rather than a mid-animation frame.
    EndRunningAnimation(window);
    if (kind == Kind::Blend) {
        if (show) {
            // Opacity 0 before show, so the window does not flash opaque.
            window->setWindowOpacity(0.0);
            window->show();
        }
        Run(
            window, timeMs, show ? 0.0 : 1.0, show ? 1.0 : 0.0, [window](double v) { window->setWindowOpacity(v); },
            [window, show, finished = std::move(finished)] {
                // The window is hidden before opacity returns to 1, so a closed window stays
                // invisible and is ready for its next show.
                if (!show) window->hide();
                window->setWindowOpacity(1.0);
                if (finished) finished();
            });
        return true;
    }
    // The window's own mask and place are captured, so each frame intersects with the mask and the
    // end restores both.
    const QRegion ownMask = window->mask();
    const QPoint place = window->pos();
    const QSize size = window->size();
    auto frame = [window, kind, direction, ownMask, place, size](double p) {
        QPoint offset;
        QRegion part(VisiblePart(kind, direction, size, p, offset));
        if (part.isEmpty()) part = QRegion(0, 0, 1, 1);  // an empty mask would show everything
        // An empty own mask means the window had none, so the effect's part alone masks it.
        window->setMask(ownMask.isEmpty() ? part : part.intersected(ownMask));
        if (kind == Kind::Slide) window->move(place + offset);
    };
    // The first frame is applied before showing, so a show starts fully masked; a hide starts at p
    // 1, the whole window.
    frame(show ? 0.0 : 1.0);
    if (show) window->show();
    // Values run from 0 to 1 on show and from 1 to 0 on hide, so p is always the visible fraction.
    Run(window, timeMs, show ? 0.0 : 1.0, show ? 1.0 : 0.0, frame,
        [window, show, ownMask, place, finished = std::move(finished)] {
            if (!show) window->hide();
            if (ownMask.isEmpty())
                window->clearMask();
            else
                window->setMask(ownMask);
            // The place is restored for every kind, though only a slide moves it.
            window->move(place);
            if (finished) finished();
        });
    return true;
}

void FxAnimator::SetAlpha(QWidget* window, int alpha) {
    // Alpha is clamped to 0..255 and scaled to Qt's 0..1 opacity: 128 gives about 0.502.
    if (window) window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void FxAnimator::After(QWidget* window, unsigned ms, std::function<void()> next) {
    // The window is the timer's context, so next does not run once the window is deleted.
    if (window) QTimer::singleShot(static_cast<int>(ms), window, std::move(next));
}

CWndSpecialFX::CWndSpecialFX() : CWndSpecialFX(FxEnvironment::Current()) {}

CWndSpecialFX::CWndSpecialFX(const FxEnvironment& env, std::shared_ptr<FxAnimator> animator)
    : slideAllowed_(env.slideAllowed),
      fadeAllowed_(env.fadeAllowed),
      animateSupported_(env.versionClass >= 3),
      blendSupported_(env.versionClass >= 6),
      alphaSupported_(env.versionClass >= 6 && env.displayDepth > 8),
      shadowSupported_(env.versionClass >= 7),
      animator_(animator ? std::move(animator) : std::make_shared<FxAnimator>()) {}

CWndSpecialFX::AlphaSteps CWndSpecialFX::ComputeAlphaSteps(int alphaStart, int alphaEnd, int timeMs) {
    // Masking keeps both ends and the range in 0..255: 300 counts as 44.
    int a = alphaStart & 0xFF, b = alphaEnd & 0xFF;
    int range = std::abs(b - a) & 0xFF;
    // A negative time counts as zero.
    int t = std::max(timeMs, 0);
    // Equal ends or no time: every value at once, no pause.
    if (range == 0 || t == 0) return AlphaSteps{std::max(range, 1), 0};
    int per = 0;
    // With a range below the time, per is the rounded ms per unit of alpha and the step stays 1.
    if (range < t) per = RoundHalfUp(t, range);
    int step = 1;
    // Otherwise the step is the rounded range per ms: 10 to 245 over 200 ms gives RoundHalfUp(235,
    // 200) = 1, with per 0 and so no pause.
    if (range >= t || per == 0) step = RoundHalfUp(range, t) & 0xFF;
    if (step == 0) step = 1;
    // The pause is step * per / range in whole ms: step 1, per 100 and range 10 give 10.
    return AlphaSteps{step, step * per / range};
}

// Only settings that were off are turned on and recorded, so Unforce switches off exactly those
// and leaves the user's own settings untouched.
void CWndSpecialFX::Force(bool force) {
    if (!force) return;
    if (!slideAllowed_) slideAllowed_ = slideForced_ = true;
    if (!fadeAllowed_) fadeAllowed_ = fadeForced_ = true;
}

void CWndSpecialFX::Unforce() {
    if (slideForced_) slideAllowed_ = slideForced_ = false;
    if (fadeForced_) fadeAllowed_ = fadeForced_ = false;
}

// Open codes 0..7 pass. The directional codes need direction 1 or 2, 3 or 4, or 5..8, and the
// other codes ignore it. A bad pair shows a modal error box without a parent and returns false.
bool CWndSpecialFX::CheckOpen(int effect, int direction) const {
    const char* text = nullptr;
    if (effect < 0 || effect >= 8)
        text = "CWndSpecialFX::OpenWindow( )\n\nNo proper effect defined...";
    else if (effect == OW_HORIZONTAL && direction != 1 && direction != 2)
        text = "CWndSpecialFX::OpenWindow( )\nEffect: OW_HORIZONTAL\n\nNo proper direction defined...";
    else if (effect == OW_VERTICAL && direction != 3 && direction != 4)
        text = "CWndSpecialFX::OpenWindow( )\nEffect: OW_VERTICAL\n\nNo proper direction defined...";
    else if (effect == OW_DIAGONAL && (direction < 5 || direction > 8))
        text = "CWndSpecialFX::OpenWindow( )\nEffect: OW_DIAGONAL\n\nNo proper start corner defined...";
    if (!text) return true;
    platform::MessageBox(platform::kNoWindow, text, kErrorCaption, platform::MB_ICONERROR);
    return false;
}

// The same checks for close codes 0..6.
bool CWndSpecialFX::CheckClose(int effect, int direction) const {
    const char* text = nullptr;
    if (effect < 0 || effect >= 7)
        text = "CWndSpecialFX::CloseWindow( )\n\nNo proper effect defined...";
    else if (effect == CW_HORIZONTAL && direction != 1 && direction != 2)
        text = "CWndSpecialFX::CloseWindow( )\nEffect: CW_HORIZONTAL\n\nNo proper direction defined...";
    else if (effect == CW_VERTICAL && direction != 3 && direction != 4)
        text = "CWndSpecialFX::CloseWindow( )\nEffect: CW_VERTICAL\n\nNo proper direction defined...";
    else if (effect == CW_DIAGONAL && (direction < 5 || direction > 8))
        text = "CWndSpecialFX::CloseWindow( )\nEffect: CW_DIAGONAL\n\nNo proper start corner defined...";
    if (!text) return true;
    platform::MessageBox(platform::kNoWindow, text, kErrorCaption, platform::MB_ICONERROR);
    return false;
}

int CWndSpecialFX::OpenWindow(QWidget* window, int effect, int direction, bool dropShadow, bool force, bool slide,
                              int timeMs, int alphaStart, int alphaEnd, Done done) {
    // With no window, done gets 0 at once and Force is never applied, so nothing needs undoing.
    if (!window) {
        if (done) done(0);
        return 0;
    }
    // The window is remembered for the Run helpers; it is not owned.
    window_ = window;
    Force(force);
    // Drop shadows are drawn by the desktop's compositor; the flag records the request only.
    if (dropShadow && shadowSupported_) shadowApplied_ = true;
    if (CheckOpen(effect, direction)) {
        lastResult_ = RunOpen(effect, direction, slide, timeMs, alphaStart, alphaEnd, std::move(done));
    } else {
        lastResult_ = 0;
        if (done) done(0);
    }
    // Unforce runs right after dispatch, so forcing decides only which effect starts; a started
    // animation keeps running.
    Unforce();
    return lastResult_;
}

int CWndSpecialFX::CloseWindow(QWidget* window, int effect, int direction, bool force, bool slide, int timeMs,
                               int alphaStart, int alphaEnd, Done done) {
    if (!window) {
        if (done) done(0);
        return 0;
    }
    window_ = window;
    Force(force);
    // A close always clears the shadow flag recorded by an open.
    if (shadowApplied_) shadowApplied_ = false;
    if (CheckClose(effect, direction)) {
        lastResult_ = RunClose(effect, direction, slide, timeMs, alphaStart, alphaEnd, std::move(done));
    } else {
        lastResult_ = 0;
        if (done) done(0);
    }
    Unforce();
    return lastResult_;
}

int CWndSpecialFX::PlainShow(const Done& done) {
    // A window that is neither visible nor marked is not shown, and the result and done are 0.
    const int result = HasVisibleStyle(window_) ? 1 : 0;
    if (result) window_->show();
    if (done) done(result);
    return result;
}

int CWndSpecialFX::RunOpen(int effect, int direction, bool slide, int timeMs, int a, int b, Done done) {
    using Kind = FxAnimator::Kind;
    // Every opening animation ends with the window active.
    auto activateThenReport = [window = QPointer<QWidget>(window_), done] {
        if (window) window->activateWindow();
        if (done) done(1);
    };
    switch (effect) {
        case OW_HORIZONTAL:
        case OW_VERTICAL:
        case OW_DIAGONAL:
        case OW_CENTER: {
            // A setting that is off, or a platform that cannot animate, falls back to a plain
            // show.
            if (!slideAllowed_ || !animateSupported_) return PlainShow(done);
            // Centre ignores the direction; slide chooses between moving the window and rolling
            // its mask.
            Kind kind = effect == OW_CENTER ? Kind::Centre : slide ? Kind::Slide : Kind::Roll;
            if (animator_->Animate(window_, kind, effect == OW_CENTER ? 0 : direction, true, timeMs,
                                   activateThenReport))
                return 1;
            // An animation the animator refuses falls through to report 0.
            break;
        }
        case OW_FADE:
            if (!fadeAllowed_ || !blendSupported_) return PlainShow(done);
            if (animator_->Animate(window_, Kind::Blend, 0, true, timeMs, activateThenReport)) return 1;
            break;
        case OW_TRANSPARENT:
            if (!slideAllowed_ || !alphaSupported_) return PlainShow(done);
            // Only the end alpha is set, at once; this effect is gated by the slide setting.
            animator_->SetAlpha(window_, b & 0xFF);
            if (done) done(1);
            return 1;
        case OW_ALPHAFADE:
            // Without alpha steps this falls back to the blend fade, which may itself fall back to
            // a plain show.
            if (!fadeAllowed_ || !alphaSupported_) return RunOpen(OW_FADE, direction, slide, timeMs, a, b, done);
            return AlphaFadeIn(timeMs, a, b, std::move(done));
        default: return PlainShow(done);
    }
    if (done) done(0);
    return 0;
}

int CWndSpecialFX::RunClose(int effect, int direction, bool slide, int timeMs, int a, int b, Done done) {
    using Kind = FxAnimator::Kind;
    auto report = [done] {
        if (done) done(1);
    };
    switch (effect) {
        case CW_HORIZONTAL:
        case CW_VERTICAL:
        case CW_DIAGONAL:
        case CW_CENTER: {
            // On close, an effect that is off breaks out to the plain hide below, which reports 1.
            if (!slideAllowed_ || !animateSupported_) break;
            Kind kind = effect == CW_CENTER ? Kind::Centre : slide ? Kind::Slide : Kind::Roll;
            if (animator_->Animate(window_, kind, effect == CW_CENTER ? 0 : direction, false, timeMs, report)) return 1;
            if (done) done(0);
            return 0;
        }
        case CW_FADE:
            if (!fadeAllowed_ || !blendSupported_) break;
            // Full opacity before the hide animation, whose first value is also 1.
            animator_->SetAlpha(window_, 255);
            if (animator_->Animate(window_, Kind::Blend, 0, false, timeMs, report)) return 1;
            if (done) done(0);
            return 0;
        case CW_ALPHAFADE:
            if (!fadeAllowed_ || !alphaSupported_) return RunClose(CW_FADE, direction, slide, timeMs, a, b, done);
            return AlphaFadeOut(timeMs, a, b, std::move(done));
        default: break;
    }
    // Plain hide for CW_HIDE, unknown codes and effects that are off.
    window_->hide();
    if (done) done(1);
    return 1;
}

// A fade of the window from alpha a to b over timeMs, not yet started.
static std::shared_ptr<AlphaFade> NewFade(const std::shared_ptr<FxAnimator>& animator,
                                          const std::shared_ptr<bool>& abort, QWidget* window, bool in, int a, int b,
                                          int timeMs, CWndSpecialFX::Done done) {
    // Alpha starts at a and moves toward b by the computed step.
    const CWndSpecialFX::AlphaSteps steps = CWndSpecialFX::ComputeAlphaSteps(a, b, timeMs);
    auto fade = std::make_shared<AlphaFade>();
    fade->animator = animator;
    fade->abort = abort;
    // Held through a QPointer, so a step after the window's deletion sees null.
    fade->window = window;
    fade->in = in;
    fade->alpha = a;
    fade->end = b;
    fade->step = steps.step;
    fade->delay = static_cast<unsigned>(steps.delay);
    fade->done = std::move(done);
    return fade;
}

int CWndSpecialFX::AlphaFadeIn(int timeMs, int a, int b, Done done) {
    a &= 0xFF;
    b &= 0xFF;
    // Opacity 0 before showNormal, which also restores a minimized or maximized window, so it
    // appears transparent until the first step sets alpha a.
    animator_->SetAlpha(window_, 0);
    window_->showNormal();
    auto fade = NewFade(animator_, abort_, window_, true, a, b, timeMs, std::move(done));
    // The watch is the window's child and catches close events until End removes it.
    fade->watch = new CloseWatch(window_);
    window_->installEventFilter(fade->watch);
    // The first step now: a fade-out of this object that came first stops it at once.
    return fade->Step();
}

int CWndSpecialFX::AlphaFadeOut(int timeMs, int a, int b, Done done) {
    a &= 0xFF;
    b &= 0xFF;
    *abort_ = true;
    return NewFade(animator_, abort_, window_, false, a, b, timeMs, std::move(done))->Step();
}

}  // namespace skin
