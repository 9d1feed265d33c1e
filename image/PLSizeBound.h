#pragma once
// The largest picture a caller can use. A decode with a bound never holds more: a JPEG beyond
// it is scaled down by libjpeg while it is decoded (by 1/2, 1/4 or 1/8), and a picture that
// even then does not fit, or a BMP beyond it, is refused before any pixel is decoded.
// A bound of 0 × 0 leaves only the bitmap's own limits.
struct PLSizeBound {
    int maxWidth = 0;
    int maxHeight = 0;

    bool IsSet() const { return maxWidth > 0 && maxHeight > 0; }
    bool Holds(long long width, long long height) const {
        return !IsSet() || (width <= maxWidth && height <= maxHeight);
    }
};
