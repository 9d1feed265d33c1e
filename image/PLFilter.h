#pragma once
// A filter is constructed with its parameters, then applied: Apply(source, target) writes
// the result into target; ApplyInPlace(bitmap) replaces the bitmap by its result. The
// result is built aside and moved in, so source and target may be the same bitmap and a
// failure (PLTextException) leaves the target as it was.
class PLBmp;

class PLFilter {
public:
    virtual ~PLFilter() = default;

    void Apply(const PLBmp* source, PLBmp* target) const;
    void ApplyInPlace(PLBmp* bitmap) const { Apply(bitmap, bitmap); }

protected:
    // Writes the result of the filter into result, an empty bitmap. source is not empty.
    virtual void Run(const PLBmp& source, PLBmp& result) const = 0;
};
