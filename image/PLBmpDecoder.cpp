/*
 * Decodes a BMP held in memory into a PLBmp. Reader bounds every read and raises "End of file"
 * instead of overrunning the data. ReadHeader checks the header and works out where the palette
 * and the pixels lie. Decode then checks the size bound and that enough data is present before
 * Create allocates. Pictures of 1 to 8 bits become 8-bit bitmaps with a palette, filled row by row
 * or through the RLE decoder. Pictures of 16, 24 and 32 bits become 32-bit bitmaps. DestRow maps
 * file rows, which are stored bottom-up unless the height was negative, onto the bitmap's top-down
 * rows.
 */
#include "image/PLBmpDecoder.h"

#include "image/PLBmp.h"
#include "image/PLTextException.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace pl_bmp {
namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
constexpr std::size_t kFileHeaderSize = 14;

[[noreturn]] void NotABitmap() { throw PLTextException(PL_ERRFORMAT_UNKNOWN, pl_msg::kNotABitmap); }
[[noreturn]] void EndOfFile() { throw PLTextException(PL_ERREND_OF_FILE, pl_msg::kEndOfFile); }

// Little-endian reads that raise "End of file" instead of reading past the data.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Size() const { return size_; }
    void Seek(std::size_t pos) {
        // Seek and Take both keep pos_ ≤ size_, and Take relies on that.
        if (pos > size_) EndOfFile();
        pos_ = pos;
    }
    const std::uint8_t* Take(std::size_t n) {
        // Writing the check as n > size_ - pos_ rather than pos_ + n > size_ means a huge n cannot
        // wrap around and slip past the check.
        if (n > size_ - pos_) EndOfFile();
        const std::uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    bool AtEnd() const { return pos_ == size_; }
    std::uint8_t U8() { return *Take(1); }
    std::uint8_t U8At(std::size_t pos) const { return At(pos); }
    // Each byte goes through At, so a value straddling the end raises "End of file" instead of
    // reading half of it.
    std::uint16_t U16At(std::size_t pos) const { return static_cast<std::uint16_t>(At(pos) | At(pos + 1) << 8); }
    std::uint32_t U32At(std::size_t pos) const {
        return std::uint32_t{At(pos)} | std::uint32_t{At(pos + 1)} << 8 | std::uint32_t{At(pos + 2)} << 16 |
               std::uint32_t{At(pos + 3)} << 24;
    }

private:
    std::uint8_t At(std::size_t pos) const {
        if (pos >= size_) EndOfFile();
        return data_[pos];
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // shift is the mask's lowest set bit and max is the mask moved down to bit 0. Example: mask
    // 0x7C00 gives shift 10 and max 31.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    std::uint8_t Get(std::uint32_t v, std::uint8_t absent) const {
        if (!mask) return absent;
        std::uint32_t value = (v & mask) >> shift;
        // Scales to 0..255. With max 31, a value of 16 gives 16 × 255 / 31 = 131, and 31 gives
        // 255. A channel without a mask returns the absent value.
        return static_cast<std::uint8_t>(max == 255 ? value : value * 255u / max);
    }
};

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // positive; topDown says the row order
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool hasMasks = false;
    std::size_t paletteOffset = 0;
    int paletteEntrySize = 4;
    std::size_t dataOffset = 0;
};

// Reads the whole header through the bounds-checked At reads, so a truncated header ends in "End
// of file".
Header ReadHeader(const Reader& in) {
    if (in.Size() < 2 || in.U16At(0) != 0x4D42) NotABitmap();  // "BM"
    Header h;
    std::uint32_t offBits = in.U32At(10);
    std::uint32_t infoSize = in.U32At(kFileHeaderSize);
    const std::size_t info = kFileHeaderSize;
    if (infoSize == 12) {  // OS/2 core header
        h.width = in.U16At(info + 4);
        h.height = in.U16At(info + 6);
        h.bpp = in.U16At(info + 10);
        h.paletteEntrySize = 3;
    } else if (infoSize >= 16 && infoSize <= 124) {
        // Fields beyond the size the header gives count as zero (short OS/2 2.x headers).
        auto field = [&](std::uint32_t offset) { return offset + 4 <= infoSize ? in.U32At(info + offset) : 0u; };
        // Width and height are signed 32-bit fields here but unsigned 16-bit ones in the 12-byte
        // header, so both go through int64 fields.
        h.width = static_cast<std::int32_t>(in.U32At(info + 4));
        std::int32_t height = static_cast<std::int32_t>(in.U32At(info + 8));
        // Negating INT_MIN would overflow, so that height is rejected before the sign is used.
        if (height == INT_MIN) NotABitmap();
        h.topDown = height < 0;
        h.height = height < 0 ? -std::int64_t{height} : height;
        h.bpp = in.U16At(info + 14);
        h.compression = field(16);
        h.colorsUsed = field(32);
        if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
            h.hasMasks = true;
            if (infoSize >= 52) {
                for (int i = 0; i < 3; ++i) h.masks[i] = in.U32At(info + 40 + 4 * i);
                // The alpha mask is read through field, so it is 0 when the header is too short to
                // hold one, and pixels then get alpha 255.
                h.masks[3] = field(52);
            } else {  // the masks follow a 40-byte header
                std::size_t count = h.compression == kAlphaBitFields ? 4 : 3;
                // The masks are counted into infoSize, so the palette offset computed below lands
                // after them.
                for (std::size_t i = 0; i < count; ++i) h.masks[i] = in.U32At(info + infoSize + 4 * i);
                infoSize += static_cast<std::uint32_t>(4 * count);
            }
        }
    } else {
        NotABitmap();
    }
    // A width of 0, or a negative or zero width or height, is refused.
    if (h.width <= 0 || h.height <= 0) NotABitmap();
    switch (h.bpp) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: NotABitmap();
    }
    switch (h.compression) {
        case kRgb: break;
        case kRle8:
            // RLE data is accepted only bottom-up and only at its own depth: 8 bits for RLE8, 4
            // for RLE4.
            if (h.bpp != 8 || h.topDown) NotABitmap();
            break;
        case kRle4:
            if (h.bpp != 4 || h.topDown) NotABitmap();
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (h.bpp != 16 && h.bpp != 32) NotABitmap();
            break;
        default: NotABitmap();
    }
    // A palette longer than 256 entries cannot fit the bitmap's palette, so it is refused here.
    if (h.colorsUsed > 256) NotABitmap();
    h.paletteOffset = info + infoSize;
    h.dataOffset = offBits;
    if (offBits == 0) {
        // Without a data offset the pixels are taken to follow the palette. Example: an 8-bit
        // picture with colorsUsed 0 after a 40-byte header starts at 14 + 40 + 256 × 4 = 1078.
        std::size_t colors = h.bpp <= 8 ? (h.colorsUsed ? h.colorsUsed : 1u << h.bpp) : 0;
        h.dataOffset = h.paletteOffset + colors * h.paletteEntrySize;
    } else if (offBits < h.paletteOffset) {
        NotABitmap();
    }
    // Requires at least one byte of pixel data and also guarantees that size - dataOffset in
    // Decode cannot wrap.
    if (h.dataOffset >= in.Size()) EndOfFile();
    return h;
}

void ReadPalette(const Reader& in, const Header& h, PLBmp& out) {
    // count is at most 256, either by the colorsUsed check or because bpp ≤ 8 here.
    std::size_t count = h.colorsUsed ? h.colorsUsed : 1u << h.bpp;
    // A palette that runs into the pixel data is cut at the pixel data.
    std::size_t room = (h.dataOffset - h.paletteOffset) / h.paletteEntrySize;
    // Example: a palette at 54 and pixels at 118 leave (118 - 54) / 4 = 16 entries, even if the
    // header asks for 256.
    if (count > room) count = room;
    PLPixel32 palette[256];
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = h.paletteOffset + i * h.paletteEntrySize;  // blue, green, red
        palette[i] = PLPixel32(in.U8At(at + 2), in.U8At(at + 1), in.U8At(at));
    }
    // Entries beyond count keep the grey palette that Create installed.
    out.SetPalette(palette, static_cast<int>(count));
}

// Example: for a bottom-up picture of height 10, file row 0 goes to bitmap row 9.
int DestRow(const Header& h, std::int64_t fileRow) {
    return static_cast<int>(h.topDown ? fileRow : h.height - 1 - fileRow);
}

void DecodeIndexed(Reader& in, const Header& h, std::size_t stride, PLBmp& out) {
    int width = out.GetWidth();
    // perByte is 8, 2 or 1. The leftmost pixel is held in the highest bits of its byte.
    int perByte = 8 / h.bpp;
    std::uint8_t mask = static_cast<std::uint8_t>((1u << h.bpp) - 1);
    for (std::int64_t row = 0; row < h.height; ++row) {
        const std::uint8_t* src = in.Take(stride);
        std::uint8_t* dst = out.GetLineArray()[DestRow(h, row)];
        if (h.bpp == 8) {
            std::copy(src, src + width, dst);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            // Example: at 4 bpp, x = 0 takes shift 4 (high nibble) and x = 1 takes shift 0. At 1
            // bpp, x = 0 takes shift 7.
            int shift = 8 - h.bpp * (x % perByte + 1);
            dst[x] = static_cast<std::uint8_t>(src[x / perByte] >> shift) & mask;
        }
    }
}

void DecodeTrueColour(Reader& in, const Header& h, std::size_t stride, PLBmp& out) {
    int width = out.GetWidth();
    std::uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    // Without masks, 16-bit pixels use 5 bits per colour, and 32-bit pixels use the low three
    // bytes with no alpha mask, so alpha comes out 255.
    if (!h.hasMasks) {
        if (h.bpp == 16) {
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        }
    }
    Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    // The alpha flag is set only when an alpha mask exists.
    out.SetHasAlpha(alpha.mask != 0);
    for (std::int64_t row = 0; row < h.height; ++row) {
        const std::uint8_t* src = in.Take(stride);
        PLPixel32* dst = out.GetLine32(DestRow(h, row));
        // 24-bit pixels ignore the masks and are read as three bytes, blue first.
        if (h.bpp == 24) {
            for (int x = 0; x < width; ++x, src += 3) dst[x] = PLPixel32(src[2], src[1], src[0]);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            std::uint32_t v;
            if (h.bpp == 16) {
                v = src[0] | src[1] << 8;
                src += 2;
            } else {
                v = std::uint32_t{src[0]} | std::uint32_t{src[1]} << 8 | std::uint32_t{src[2]} << 16 |
                    std::uint32_t{src[3]} << 24;
                src += 4;
            }
            dst[x] = PLPixel32(red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0), alpha.Get(v, 255));
        }
    }
}

// RLE8 and RLE4: runs and absolute blocks may neither leave their row nor the picture.
void DecodeRle(Reader& in, const Header& h, PLBmp& out) {
    const std::int64_t width = out.GetWidth();
    const bool rle4 = h.compression == kRle4;
    std::int64_t x = 0, y = 0;
    // Every write asks for its row through this, so running past the last row fails as "not a
    // bitmap" instead of indexing outside lines_.
    auto row = [&]() -> std::uint8_t* {
        if (y >= h.height) NotABitmap();
        return out.GetLineArray()[DestRow(h, y)];
    };
    for (;;) {
        // End of data counts as a clean finish only once every row has been ended; otherwise the
        // next U8 raises "End of file".
        if (in.AtEnd() && y >= h.height) return;  // all rows there, no end-of-bitmap marker
        std::uint8_t count = in.U8();
        std::uint8_t value = in.U8();
        if (count > 0) {  // a run of count pixels
            // A run may fill a row exactly (x + count == width) but not pass its end.
            if (x + count > width) NotABitmap();
            std::uint8_t* dst = row();
            for (int i = 0; i < count; ++i)
                dst[x + i] = rle4 ? static_cast<std::uint8_t>(i % 2 ? value & 0x0F : value >> 4) : value;
            x += count;
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return;
            case 2: {  // delta
                std::uint8_t dx = in.U8();
                std::uint8_t dy = in.U8();
                x += dx;
                y += dy;
                // A delta may stop exactly at the right edge or one row past the last row. Any
                // later pixel written there is refused by the width check or by row().
                if (x > width || y > h.height) NotABitmap();
                break;
            }
            default: {  // absolute block of value pixels, padded to 16 bits
                int n = value;
                if (x + n > width) NotABitmap();
                std::size_t bytes = rle4 ? (n + 1) / 2 : n;
                // Blocks are padded to an even byte count. Example: 5 RLE4 pixels need 3 bytes,
                // and 4 are consumed.
                const std::uint8_t* src = in.Take(bytes + (bytes & 1));
                std::uint8_t* dst = row();
                for (int i = 0; i < n; ++i)
                    dst[x + i] = rle4 ? static_cast<std::uint8_t>(i % 2 ? src[i / 2] & 0x0F : src[i / 2] >> 4) : src[i];
                x += n;
            }
        }
    }
}

}  // namespace

void Decode(const std::uint8_t* data, std::size_t size, PLBmp& out, PLSizeBound bound) {
    Reader in(data, size);
    Header h = ReadHeader(in);
    // The bound is tested on the header's dimensions before any allocation.
    if (!bound.Holds(h.width, h.height)) throw PLTextException(PL_ERRDIB_TOO_LARGE, pl_msg::kTooLarge);
    // The 64-bit dimensions are clamped to INT_MAX before the cast, so an oversized value cannot
    // wrap into a small one; it then fails the kMaxDimension check.
    PLBmp::CheckSize(static_cast<int>(std::min<std::int64_t>(h.width, INT_MAX)),
                     static_cast<int>(std::min<std::int64_t>(h.height, INT_MAX)));
    bool compressed = h.compression == kRle8 || h.compression == kRle4;
    // File rows are padded to 32 bits. Example: width 5 at 24 bpp gives (120 + 31) / 32 × 4 = 16
    // bytes.
    std::size_t stride = static_cast<std::size_t>((h.width * h.bpp + 31) / 32 * 4);
    in.Seek(h.dataOffset);
    // Check the data is there before allocating for it.
    if (!compressed && stride * static_cast<std::size_t>(h.height) > size - h.dataOffset) EndOfFile();

    // Depths up to 8 bits are stored one index per byte; 16, 24 and 32 bits become 32-bit pixels.
    out.Create(static_cast<int>(h.width), static_cast<int>(h.height), h.bpp <= 8 ? 8 : 32);
    if (h.bpp <= 8) {
        // The palette is set after Create, which installs the grey palette first.
        ReadPalette(in, h, out);
        if (compressed)
            DecodeRle(in, h, out);
        else
            DecodeIndexed(in, h, stride, out);
    } else {
        DecodeTrueColour(in, h, stride, out);
    }
}

}  // namespace pl_bmp
