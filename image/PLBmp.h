#pragma once
// An in-memory bitmap: 8 bits per pixel with a 256-entry palette, or 32 bits per pixel
// (blue, green, red, alpha). Pixels are reached through the line array, one pointer per
// row, top row first. Rows are 4-byte aligned. Copying is explicit (CreateCopy); moving
// the pixels of one bitmap into another (MoveFrom) copies nothing.
#include "image/PLPixel32.h"
#include "platform/Resources.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class PLBmp {
public:
    // The largest bitmap Create accepts; beyond it Create raises "Out of memory creating bitmap."
    // No picture may cost more than 64 MiB at 32 bits per pixel.
    static constexpr int kMaxDimension = 16384;
    static constexpr std::int64_t kMaxPixels = (std::int64_t{64} << 20) / 4;

    // Raises "Out of memory creating bitmap." when width × height is beyond the limits above,
    // and an internal error when either is not positive.
    static void CheckSize(int width, int height);

    PLBmp();
    virtual ~PLBmp();
    PLBmp(const PLBmp&) = delete;
    PLBmp& operator=(const PLBmp&) = delete;

    // Allocates width × height pixels of 8 or 32 bits, all bytes zero (8-bit bitmaps get a
    // grey palette). Raises PLTextException; on failure the bitmap is left as it was.
    void Create(int width, int height, int bitsPerPixel, bool hasAlpha = false);
    // A deep copy of src at its own depth (bitsPerPixel 0) or converted to 32 bits through
    // the palette (bitsPerPixel 32).
    void CreateCopy(const PLBmp& src, int bitsPerPixel = 0);
    // Takes over src's pixels, palette and flags without copying; src ends empty.
    void MoveFrom(PLBmp& src);
    // Releases the pixels; the bitmap is empty afterwards.
    void Free();

    bool IsEmpty() const { return !pixels_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBitsPerPixel() const { return bpp_; }
    int GetBytesPerLine() const { return stride_; }
    bool HasAlpha() const { return hasAlpha_; }
    void SetHasAlpha(bool hasAlpha);

    // One pointer per row, top row first; null while the bitmap is empty.
    std::uint8_t** GetLineArray() { return lines_.empty() ? nullptr : lines_.data(); }
    const std::uint8_t* const* GetLineArray() const { return lines_.empty() ? nullptr : lines_.data(); }
    // Row y of a 32-bit bitmap as pixels.
    PLPixel32* GetLine32(int y) { return reinterpret_cast<PLPixel32*>(lines_[y]); }
    const PLPixel32* GetLine32(int y) const { return reinterpret_cast<const PLPixel32*>(lines_[y]); }

    // The 256-entry palette of an 8-bit bitmap.
    const PLPixel32* GetPalette() const { return palette_.data(); }
    void SetPalette(const PLPixel32* entries, int count = 256);
    void SetPaletteEntry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
    void SetGrayPalette();

    // Byte x of mask row y becomes the alpha byte of pixel (x, y), and the bitmap is marked
    // as having alpha. The mask is an 8-bit bitmap of the same size; this one has 32 bits.
    void SetAlphaChannel(const PLBmp* mask);

protected:
    // Called after the pixels, the palette or the alpha flag changed (including Free).
    virtual void OnStorageChanged() {}

public:
    // Where the pixels were decoded from, so that a 2× variant of the same picture can be
    // found. It travels with the pixels (MoveFrom, a copy of the same depth, a new alpha
    // channel) and is forgotten with them (Create, Free, a new palette). Painting into the
    // pixels directly does not tell the bitmap: a picture painted on is made, not loaded.
    struct ResourceOrigin {
        platform::ResourceType type = platform::ResourceType::RCDATA;
        int id = 0;  // 0 = not from a resource
        int bpp = 0;
    };
    const ResourceOrigin& Origin() const { return origin_; }
    void SetOrigin(const ResourceOrigin& origin);

protected:
private:
    struct FreeDeleter {
        void operator()(std::uint8_t* p) const;
    };

    void Adopt(PLBmp& src);
    void Clear();

    std::unique_ptr<std::uint8_t, FreeDeleter> pixels_;
    std::vector<std::uint8_t*> lines_;
    std::array<PLPixel32, 256> palette_{};
    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    int stride_ = 0;
    bool hasAlpha_ = false;
    ResourceOrigin origin_;
};
