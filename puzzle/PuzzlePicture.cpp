/*
 * Brings pictures of any size to the 640 × 480 board and turns fetched bytes into what is stored
 * for them.
 */
#include "puzzle/PuzzlePicture.h"

#include "image/PLAnyPicDecoder.h"
#include "image/PLBmp.h"
#include "image/PLFilterResizeBilinear.h"
#include "image/PLJPEGEncoder.h"

#include <cstdint>

namespace puzzle {

void FitToBoard(PLBmp& picture) {
    if (picture.GetWidth() == kPictureWidth && picture.GetHeight() == kPictureHeight) return;
    PLFilterResizeBilinear(kPictureWidth, kPictureHeight).ApplyInPlace(&picture);
}

std::string PictureToStore(const std::string& fetched) {
    PLBmp picture;
    PLAnyPicDecoder().LoadFromMemory(reinterpret_cast<const std::uint8_t*>(fetched.data()), fetched.size(), &picture, 0,
                                     kPictureDecodeBound);
    // Bytes already of the board's size are kept exactly as fetched, with no new JPEG encoding.
    if (picture.GetWidth() == kPictureWidth && picture.GetHeight() == kPictureHeight) return fetched;
    FitToBoard(picture);
    return pl_jpeg::Encode(picture);
}

}  // namespace puzzle
