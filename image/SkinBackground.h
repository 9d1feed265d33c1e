#pragma once
// The process-wide skin background: one 32-bit bitmap with an alpha channel, filled once by
// the board window, and one pointer to it that SkinBlendBitmap::Blend reads. The pointer is
// null until SetSkinBackground; tests point it at a bitmap of their own. User-interface
// thread only.
class PLDIBSection;

// The bitmap itself, empty until someone fills it.
PLDIBSection& SkinBackgroundBitmap();

// The pointer: null until set.
PLDIBSection* SkinBackground();
void SetSkinBackground(PLDIBSection* background);
