/*
 * Holds the skin background bitmap as a function-local static, plus a separately settable pointer
 * that blending reads.
 */
#include "image/SkinBackground.h"

#include "image/PLDIBSection.h"

namespace {
PLDIBSection* g_background = nullptr;
}  // namespace

PLDIBSection& SkinBackgroundBitmap() {
    static PLDIBSection bitmap;
    return bitmap;
}

PLDIBSection* SkinBackground() { return g_background; }

void SetSkinBackground(PLDIBSection* background) { g_background = background; }
