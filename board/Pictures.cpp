#include "board/Pictures.h"

#include "image/PLAnyPicDecoder.h"
#include "image/PLTextException.h"
#include "image/SkinBackground.h"

namespace board {

bool LoadPicture(int id, PLDIBSection& target, int bpp, std::string* error) {
    PLAnyPicDecoder decoder;
    try {
        decoder.LoadFromResource(id, &target, bpp);
        return true;
    } catch (const PLTextException& e) {
        if (error) *error = e.GetMessage();
        return false;
    }
}

bool LoadSkinBackground(std::string* error) {
    constexpr int kHomePicture = 110;
    constexpr int kSkinMask = 163;
    PLDIBSection& skin = SkinBackgroundBitmap();
    if (SkinBackground() && !skin.IsEmpty()) return true;
    try {
        PLAnyPicDecoder decoder;
        PLDIBSection mask;
        decoder.LoadFromResource(kHomePicture, &skin, 32);
        decoder.LoadFromResource(kSkinMask, &mask, 0);
        // The alpha serves the news strip's blending; the skin drawn stays the picture.
        skin.SetAlphaChannel(&mask);
        SetSkinBackground(&skin);
        return true;
    } catch (const PLTextException& e) {
        if (error) *error = e.GetMessage();
        return false;
    }
}

}  // namespace board
