#pragma once
// The decoder front-end: takes the format from the leading bytes of the data, never from a
// file name. "BM" starts a BMP, FF D8 FF a JPEG; other recognised formats raise "Library not
// compiled for this file type.", unrecognised data "Unknown file type.".
//
// bpp is the wanted depth: 0 keeps the picture's own (8 bits for palette and grey pictures,
// 32 for the others), 32 converts to blue, green, red, alpha (alpha 255), 8 is accepted only
// for pictures that are 8-bit already. Every failure raises PLTextException and leaves the
// target bitmap as it was; on success the target holds the picture (a PLDIBSection's views
// follow it). The object holds no state; one instance may serve any number of loads.
#include "image/PLSizeBound.h"
#include "platform/Resources.h"

#include <cstddef>
#include <cstdint>
#include <string>

class PLBmp;

class PLAnyPicDecoder {
public:
    enum class FileType { Unknown, Bmp, Jpeg, Gif, Tiff, Png, Pcx, Tga, Pict, Eps, Psd, Wmf, Emf, Pnm, Sgi, Iff };

    // Larger picture files are refused unread.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // "Opening <path> failed" when the file cannot be read, is no regular file or is larger
    // than kMaxFileBytes. With a bound, the picture never comes out larger than it
    // (PLSizeBound says how).
    void LoadFromFile(const std::string& path, PLBmp* bmp, int bpp = 0, PLSizeBound bound = {});
    // "FindResource Failed (Code 1814).\n" when there is no resource of that type and id.
    void LoadFromResource(int id, PLBmp* bmp, int bpp = 0,
                          platform::ResourceType type = platform::ResourceType::RCDATA);
    void LoadFromMemory(const std::uint8_t* data, std::size_t size, PLBmp* bmp, int bpp = 0, PLSizeBound bound = {});

    static FileType DetectFileType(const std::uint8_t* data, std::size_t size);
};
