#include "skin/WndSpecialFX.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace skin {
namespace {

constexpr const char* kVisibleStyle = "deskly_visible_style";
constexpr const char* kErrorCaption = "Error:";

int ComputeVersionClass() {
    QString platform = QGuiApplication::platformName();
    if (platform == "xcb" || platform == "offscreen") return 6;  // geometry, masks and window opacity
    if (platform.startsWith("wayland")) return 3;                // masks only; no opacity, no moving
    return 2;
}

int RoundHalfUp(int numerator, int denominator) { return (2 * numerator + denominator) / (2 * denominator); }

// Closes on a close request seen while events are dispatched.
class CloseWatch : public QObject {
public:
    bool closeSeen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) closeSeen = true;
        return false;
    }
};

// The part of the window visible at progress p (0 none, 1 all), and the window's offset
// from its place for a slide.
QRect VisiblePart(FxAnimator::Kind kind, int direction, QSize size, double p, QPoint& offset) {
    int w = size.width(), h = size.height();
    int vw = static_cast<int>(w * p + 0.5), vh = static_cast<int>(h * p + 0.5);
    offset = QPoint(0, 0);
    if (kind == FxAnimator::Kind::Centre) return QRect((w - vw) / 2, (h - vh) / 2, vw, vh);
    bool fromLeft = direction == 1 || direction == 5 || direction == 6;
    bool fromRight = direction == 2 || direction == 7 || direction == 8;
    bool fromTop = direction == 3 || direction == 5 || direction == 7;
    bool fromBottom = direction == 4 || direction == 6 || direction == 8;
    QRect part(0, 0, w, h);
    bool slide = kind == FxAnimator::Kind::Slide;
    if (fromLeft) {
        part.setLeft(slide ? w - vw : 0);
        part.setWidth(vw);
        if (slide) offset.setX(-(w - vw));
    } else if (fromRight) {
        part.setLeft(slide ? 0 : w - vw);
        part.setWidth(vw);
        if (slide) offset.setX(w - vw);
    }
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

void RunToEnd(QVariantAnimation& animation) {
    QEventLoop loop;
    QObject::connect(&animation, &QVariantAnimation::finished, &loop, &QEventLoop::quit);
    animation.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

int GetWindowsVersionClass() {
    static const int versionClass = ComputeVersionClass();
    return versionClass;
}

void SetVisibleStyle(QWidget* window, bool visible) {
    if (window) window->setProperty(kVisibleStyle, visible);
}

bool HasVisibleStyle(const QWidget* window) {
    return window && (window->isVisible() || window->property(kVisibleStyle).toBool());
}

FxEnvironment FxEnvironment::Current() {
    FxEnvironment env;
    env.slideAllowed = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
    env.fadeAllowed = QApplication::isEffectEnabled(Qt::UI_FadeMenu);
    env.versionClass = GetWindowsVersionClass();
    QScreen* screen = QGuiApplication::primaryScreen();
    env.displayDepth = screen ? screen->depth() : 8;
    return env;
}

bool FxAnimator::Animate(QWidget* window, Kind kind, int direction, bool show, int timeMs) {
    if (!window) return false;
    QPointer<QWidget> guard(window);
    if (kind == Kind::Blend) {
        if (show) {
            window->setWindowOpacity(0.0);
            window->show();
        }
        QVariantAnimation animation;
        animation.setDuration(std::max(timeMs, 1));
        animation.setStartValue(show ? 0.0 : 1.0);
        animation.setEndValue(show ? 1.0 : 0.0);
        QObject::connect(&animation, &QVariantAnimation::valueChanged, [&](const QVariant& v) {
            if (guard) guard->setWindowOpacity(v.toDouble());
        });
        RunToEnd(animation);
        if (!guard) return false;
        if (!show) window->hide();
        window->setWindowOpacity(1.0);
        return true;
    }
    const QRegion ownMask = window->mask();
    const QPoint place = window->pos();
    const QSize size = window->size();
    auto frame = [&](double p) {
        if (!guard) return;
        QPoint offset;
        QRegion part(VisiblePart(kind, direction, size, p, offset));
        if (part.isEmpty()) part = QRegion(0, 0, 1, 1);  // an empty mask would show everything
        guard->setMask(ownMask.isEmpty() ? part : part.intersected(ownMask));
        if (kind == Kind::Slide) guard->move(place + offset);
    };
    frame(show ? 0.0 : 1.0);
    if (show) window->show();
    QVariantAnimation animation;
    animation.setDuration(std::max(timeMs, 1));
    animation.setStartValue(show ? 0.0 : 1.0);
    animation.setEndValue(show ? 1.0 : 0.0);
    QObject::connect(&animation, &QVariantAnimation::valueChanged, [&](const QVariant& v) { frame(v.toDouble()); });
    RunToEnd(animation);
    if (!guard) return false;
    if (!show) window->hide();
    if (ownMask.isEmpty())
        window->clearMask();
    else
        window->setMask(ownMask);
    window->move(place);
    return true;
}

void FxAnimator::SetAlpha(QWidget* window, int alpha) {
    if (window) window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void FxAnimator::Sleep(unsigned ms) { QThread::msleep(ms); }

unsigned FxAnimator::TickCount() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<unsigned>(clock.elapsed());
}

bool FxAnimator::DispatchPending(QWidget* window) {
    CloseWatch watch;
    if (window) window->installEventFilter(&watch);
    QCoreApplication::processEvents();
    if (window) window->removeEventFilter(&watch);
    return watch.closeSeen;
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
    int a = alphaStart & 0xFF, b = alphaEnd & 0xFF;
    int range = std::abs(b - a) & 0xFF;
    int t = std::max(timeMs, 0);
    // Equal ends or no time: every value at once, no pause.
    if (range == 0 || t == 0) return AlphaSteps{std::max(range, 1), 0};
    int per = 0;
    if (range < t) per = RoundHalfUp(t, range);
    int step = 1;
    if (range >= t || per == 0) step = RoundHalfUp(range, t) & 0xFF;
    if (step == 0) step = 1;
    return AlphaSteps{step, step * per / range};
}

void CWndSpecialFX::Force(bool force) {
    if (!force) return;
    if (!slideAllowed_) slideAllowed_ = slideForced_ = true;
    if (!fadeAllowed_) fadeAllowed_ = fadeForced_ = true;
}

void CWndSpecialFX::Unforce() {
    if (slideForced_) slideAllowed_ = slideForced_ = false;
    if (fadeForced_) fadeAllowed_ = fadeForced_ = false;
}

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
                              int timeMs, int alphaStart, int alphaEnd) {
    if (!window) return 0;
    window_ = window;
    Force(force);
    // Drop shadows are drawn by the desktop's compositor; the flag records the request only.
    if (dropShadow && shadowSupported_) shadowApplied_ = true;
    lastResult_ = CheckOpen(effect, direction) ? RunOpen(effect, direction, slide, timeMs, alphaStart, alphaEnd) : 0;
    Unforce();
    return lastResult_;
}

int CWndSpecialFX::CloseWindow(QWidget* window, int effect, int direction, bool force, bool slide, int timeMs,
                               int alphaStart, int alphaEnd) {
    if (!window) return 0;
    window_ = window;
    Force(force);
    if (shadowApplied_) shadowApplied_ = false;
    lastResult_ = CheckClose(effect, direction) ? RunClose(effect, direction, slide, timeMs, alphaStart, alphaEnd) : 0;
    Unforce();
    return lastResult_;
}

int CWndSpecialFX::PlainShow() {
    if (!HasVisibleStyle(window_)) return 0;
    window_->show();
    return 1;
}

int CWndSpecialFX::RunOpen(int effect, int direction, bool slide, int timeMs, int a, int b) {
    using Kind = FxAnimator::Kind;
    switch (effect) {
        case OW_HORIZONTAL:
        case OW_VERTICAL:
        case OW_DIAGONAL:
        case OW_CENTER: {
            if (!slideAllowed_ || !animateSupported_) return PlainShow();
            Kind kind = effect == OW_CENTER ? Kind::Centre : slide ? Kind::Slide : Kind::Roll;
            bool ok = animator_->Animate(window_, kind, effect == OW_CENTER ? 0 : direction, true, timeMs);
            if (ok) window_->activateWindow();
            return ok ? 1 : 0;
        }
        case OW_FADE: {
            if (!fadeAllowed_ || !blendSupported_) return PlainShow();
            bool ok = animator_->Animate(window_, Kind::Blend, 0, true, timeMs);
            if (ok) window_->activateWindow();
            return ok ? 1 : 0;
        }
        case OW_TRANSPARENT:
            if (!slideAllowed_ || !alphaSupported_) return PlainShow();
            animator_->SetAlpha(window_, b & 0xFF);
            return 1;
        case OW_ALPHAFADE:
            if (!fadeAllowed_ || !alphaSupported_) return RunOpen(OW_FADE, direction, slide, timeMs, a, b);
            return AlphaFadeIn(timeMs, a, b);
        default: return PlainShow();
    }
}

int CWndSpecialFX::RunClose(int effect, int direction, bool slide, int timeMs, int a, int b) {
    using Kind = FxAnimator::Kind;
    switch (effect) {
        case CW_HORIZONTAL:
        case CW_VERTICAL:
        case CW_DIAGONAL:
        case CW_CENTER: {
            if (!slideAllowed_ || !animateSupported_) break;
            Kind kind = effect == CW_CENTER ? Kind::Centre : slide ? Kind::Slide : Kind::Roll;
            return animator_->Animate(window_, kind, effect == CW_CENTER ? 0 : direction, false, timeMs) ? 1 : 0;
        }
        case CW_FADE:
            if (!fadeAllowed_ || !blendSupported_) break;
            animator_->SetAlpha(window_, 255);
            return animator_->Animate(window_, Kind::Blend, 0, false, timeMs) ? 1 : 0;
        case CW_ALPHAFADE:
            if (!fadeAllowed_ || !alphaSupported_) return RunClose(CW_FADE, direction, slide, timeMs, a, b);
            return AlphaFadeOut(timeMs, a, b);
        default: break;
    }
    window_->hide();
    return 1;
}

int CWndSpecialFX::AlphaFadeIn(int timeMs, int a, int b) {
    a &= 0xFF;
    b &= 0xFF;
    const AlphaSteps steps = ComputeAlphaSteps(a, b, timeMs);
    QPointer<QWidget> window(window_);
    animator_->SetAlpha(window_, 0);
    window_->showNormal();
    // A whole number, so that an end value of 255 still ends the loop.
    for (int alpha = a; alpha <= b; alpha += steps.step) {
        unsigned started = animator_->TickCount();
        if (abort_ || !window) return 0;
        animator_->SetAlpha(window, alpha);
        if (animator_->DispatchPending(window)) return 1;
        unsigned spent = animator_->TickCount() - started;
        if (static_cast<int>(spent) < steps.delay) animator_->Sleep(static_cast<unsigned>(steps.delay) - spent);
    }
    return 1;
}

int CWndSpecialFX::AlphaFadeOut(int timeMs, int a, int b) {
    a &= 0xFF;
    b &= 0xFF;
    abort_ = true;
    const AlphaSteps steps = ComputeAlphaSteps(a, b, timeMs);
    for (int alpha = a; alpha >= b; alpha -= steps.step) {
        unsigned started = animator_->TickCount();
        animator_->SetAlpha(window_, alpha);
        unsigned spent = animator_->TickCount() - started;
        if (static_cast<int>(spent) < steps.delay) animator_->Sleep(static_cast<unsigned>(steps.delay) - spent);
    }
    return 1;
}

}  // namespace skin
