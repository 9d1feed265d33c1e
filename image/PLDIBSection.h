#pragma once
// A bitmap whose pixels are shared, without copying, with QImage views: what a device-
// independent bitmap section is to a device context, the view is to a QPainter.
//
//   GetHandle()  the pixels as an opaque picture (Format_RGB32, or Format_Indexed8 with the
//                palette). Paint into it with a QPainter the way one draws into a memory DC;
//                Draw and DrawExtract blit from it. Painting leaves alpha bytes at 255.
//   GetImage()   the same pixels as Format_ARGB32 (not premultiplied) when the alpha bytes
//                are valid (HasAlpha()); otherwise the handle itself.
//
// Never keep a copy of a view: a copied QImage detaches on the next write, and the views
// are rebuilt whenever the pixels are replaced.
//
// A bitmap decoded from a resource that has a 2× variant draws that variant, decoded on
// its first use, where the painter's device has more than one device pixel per pixel
// (a 1.5 screen scales it down): the same picture, sharp on dense screens. Sizes,
// positions and source rectangles stay in the bitmap's own pixels.
#include "image/PLBmp.h"

#include <QImage>
#include <QRect>

class QPainter;

class PLDIBSection : public PLBmp {
public:
    PLDIBSection();
    ~PLDIBSection() override;

    QImage& GetHandle() { return handle_; }
    const QImage& GetHandle() const { return handle_; }
    const QImage& GetImage() const { return HasAlpha() ? image_ : handle_; }

    // Blits the whole bitmap with its top-left corner at (x, y), as a plain copy: alpha does
    // not make the picture transparent. Nothing is converted for 32-bit bitmaps.
    virtual void Draw(QPainter* painter, int x, int y) const;
    // Blits the source rectangle of the bitmap to (x, y), as a plain copy.
    void DrawExtract(QPainter* painter, int x, int y, const QRect& source) const;

    // The 2× picture (device pixel ratio 2) when the resource has one that is exactly twice
    // the size; otherwise a null image.
    const QImage& FineImage() const;

protected:
    void OnStorageChanged() override;

private:
    // The fine picture for this painter's device, or null when the 1× pixels serve.
    const QImage* FineFor(const QPainter& painter) const;

    QImage handle_;
    QImage image_;
    mutable bool fineTried_ = false;
    mutable QImage fine_;
};
