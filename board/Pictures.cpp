#include "board/Pictures.h"

#include "image/PLAnyPicDecoder.h"
#include "image/PLTextException.h"
#include "image/SkinBackground.h"
#include "platform/Resources.h"

#include <QPixmap>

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

const QIcon& ProgramIcon() {
    // Decoded when first shown (after the first paint): the board's face does not need it.
    // Kept for the whole process, never destroyed after the application object.
    static const QIcon* const icon = [] {
        platform::ResourceBytes bytes;
        if (!platform::FindResource(platform::ResourceType::ICON, 128, bytes)) return new QIcon();
        QPixmap pm;
        // Named, so that no image plugin is loaded to guess it.
        pm.loadFromData(bytes.data, static_cast<uint>(bytes.size), "PNG");
        return new QIcon(pm);
    }();
    return *icon;
}

}  // namespace board
