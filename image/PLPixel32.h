#pragma once
// One 32-bit pixel as it lies in memory: blue, green, red, alpha. Palette entries use the
// same layout.
#include <cstdint>

struct PLPixel32 {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    std::uint8_t a = 0;

    constexpr PLPixel32() = default;
    constexpr PLPixel32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : b(blue), g(green), r(red), a(alpha) {}

    friend constexpr bool operator==(const PLPixel32&, const PLPixel32&) = default;
};
static_assert(sizeof(PLPixel32) == 4, "a pixel is four bytes");
