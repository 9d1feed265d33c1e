#include "image/PLFilterResizeBilinear.h"

#include "image/PLBmp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Where one output pixel samples the source: between first and first + 1 (clamped at the
// edge), with weight/256 of the second.
struct Tap {
    int first;
    int second;
    std::uint32_t weight;
};

std::vector<Tap> MakeTaps(int sourceSize, int targetSize) {
    std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        // The centre of output pixel i in source coordinates, 16.16 fixed point.
        std::int64_t pos = ((2 * std::int64_t{i} + 1) * sourceSize << 16) / (2 * std::int64_t{targetSize}) - 0x8000;
        pos = std::max<std::int64_t>(pos, 0);
        int first = static_cast<int>(pos >> 16);
        auto weight = static_cast<std::uint32_t>((pos >> 8) & 0xFF);
        if (first >= sourceSize - 1) first = sourceSize - 1, weight = 0;
        taps[i] = {first, std::min(first + 1, sourceSize - 1), weight};
    }
    return taps;
}

// a + (b − a) × weight/256 in each of the four byte lanes at once.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    std::uint32_t inverse = 256 - weight;
    std::uint32_t rb = (((a & 0x00FF00FFu) * inverse + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * inverse + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return rb | ag;
}

// Lerp along two whole rows; with SSE2, four pixels at a time in 16-bit lanes.
void LerpRows(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int width,
              std::uint32_t weight) {
    int x = 0;
#ifdef __SSE2__
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
        __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), inverse),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w));
        __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), inverse),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w));
        __m128i mixed = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), mixed);
    }
#endif
    for (; x < width; ++x) out[x] = Lerp(top[x], bottom[x], weight);
}

// Source rows resized horizontally, the last two kept so that neighbouring output rows
// share them.
class RowCache {
public:
    RowCache(const PLBmp& source, const std::vector<Tap>& taps)
        : source_(source), taps_(taps), palette_(source.GetBitsPerPixel() == 8 ? source.GetWidth() : 0) {
        for (auto& row : rows_) row.resize(taps.size());
    }

    // The row y resized. The row handed out by the previous call stays valid.
    const std::uint32_t* Row(int y) {
        int slot = y == index_[0] ? 0 : y == index_[1] ? 1 : -1;
        if (slot < 0) {
            slot = 1 - lastUsed_;
            Scale(y, rows_[slot].data());
            index_[slot] = y;
        }
        lastUsed_ = slot;
        return rows_[slot].data();
    }

private:
    void Scale(int y, std::uint32_t* out) {
        const std::uint32_t* in;
        if (source_.GetBitsPerPixel() == 8) {
            const std::uint8_t* indices = source_.GetLineArray()[y];
            const PLPixel32* palette = source_.GetPalette();
            for (std::size_t x = 0; x < palette_.size(); ++x) {
                PLPixel32 p = palette[indices[x]];
                p.a = 255;
                std::memcpy(&palette_[x], &p, 4);
            }
            in = palette_.data();
        } else {
            in = reinterpret_cast<const std::uint32_t*>(source_.GetLineArray()[y]);
        }
        for (std::size_t x = 0; x < taps_.size(); ++x) {
            const Tap& t = taps_[x];
            out[x] = Lerp(in[t.first], in[t.second], t.weight);
        }
    }

    const PLBmp& source_;
    const std::vector<Tap>& taps_;
    std::vector<std::uint32_t> palette_;  // one 8-bit row widened to 32 bits
    std::vector<std::uint32_t> rows_[2];
    int index_[2] = {-1, -1};
    int lastUsed_ = 1;
};

}  // namespace

void PLFilterResizeBilinear::Run(const PLBmp& source, PLBmp& result) const {
    result.Create(width_, height_, 32, source.HasAlpha());
    std::vector<Tap> columns = MakeTaps(source.GetWidth(), width_);
    std::vector<Tap> rows = MakeTaps(source.GetHeight(), height_);
    RowCache cache(source, columns);
    for (int y = 0; y < height_; ++y) {
        const Tap& t = rows[y];
        const std::uint32_t* top = cache.Row(t.first);
        auto* out = reinterpret_cast<std::uint32_t*>(result.GetLineArray()[y]);
        if (t.weight == 0) {
            std::memcpy(out, top, static_cast<std::size_t>(width_) * 4);
            continue;
        }
        const std::uint32_t* bottom = cache.Row(t.second);
        LerpRows(top, bottom, out, width_, t.weight);
    }
}
