/*
 * Builds QImage views that point straight at the bitmap's pixel buffer, and rebuilds them each
 * time the storage changes. An 8-bit bitmap gets an indexed handle with a 256-colour table. A
 * 32-bit bitmap gets an RGB32 handle, plus an ARGB32 image when it has alpha. FineImage makes one
 * attempt per storage change to decode a resource's variant, and keeps it only if it is exactly
 * twice the size at the same depth. Draw and DrawExtract use that picture on devices with more
 * than one device pixel per pixel, and the plain handle otherwise.
 */
#include "image/PLDIBSection.h"

#include "image/PLAnyPicDecoder.h"
#include "image/PLTextException.h"

#include <QList>
#include <QPaintDevice>
#include <QPainter>

PLDIBSection::PLDIBSection() = default;

PLDIBSection::~PLDIBSection() = default;

void PLDIBSection::OnStorageChanged() {
    // New pixels or a new origin: the fine picture is looked up again.
    fineTried_ = false;
    // Clearing the cache here means a replaced picture never draws the old picture's 2× variant.
    fine_ = QImage();
    if (IsEmpty()) {
        handle_ = QImage();
        image_ = QImage();
        return;
    }
    // Each view assumes the rows follow row 0 at GetBytesPerLine() steps.
    uchar* bits = GetLineArray()[0];
    if (GetBitsPerPixel() == 8) {
        handle_ = QImage(bits, GetWidth(), GetHeight(), GetBytesPerLine(), QImage::Format_Indexed8);
        // The table always has 256 entries, and qRgb makes each one opaque, so palette alpha is
        // dropped.
        QList<QRgb> colors(256);
        const PLPixel32* palette = GetPalette();
        for (int i = 0; i < 256; ++i) colors[i] = qRgb(palette[i].r, palette[i].g, palette[i].b);
        handle_.setColorTable(colors);
        image_ = QImage();
        return;
    }
    handle_ = QImage(bits, GetWidth(), GetHeight(), GetBytesPerLine(), QImage::Format_RGB32);
    if (HasAlpha())
        image_ = QImage(bits, GetWidth(), GetHeight(), GetBytesPerLine(), QImage::Format_ARGB32);
    else
        image_ = QImage();
}

const QImage& PLDIBSection::FineImage() const {
    const ResourceOrigin& origin = Origin();
    // An origin id of 0 means there is no resource to look up. Once fineTried_ is set, later calls
    // return the cached result, null or not.
    if (fineTried_ || origin.id == 0 || IsEmpty()) return fine_;
    fineTried_ = true;
    platform::ResourceBytes bytes;
    if (!platform::FindResource(origin.type, origin.id, bytes, 2)) return fine_;
    PLDIBSection decoded;
    try {
        PLAnyPicDecoder().LoadFromMemory(bytes.data, bytes.size, &decoded, origin.bpp);
    } catch (const PLTextException&) {
        return fine_;  // a broken 2× variant leaves the 1× picture in charge
    }
    // For example, a 16×16 8-bit bitmap accepts only a 32×32 8-bit variant. Any other variant
    // leaves fine_ null.
    if (decoded.GetWidth() != 2 * GetWidth() || decoded.GetHeight() != 2 * GetHeight() ||
        decoded.GetBitsPerPixel() != GetBitsPerPixel())
        return fine_;
    // copy() is needed because decoded's handle points into decoded's own buffer, which is
    // destroyed when this function returns.
    fine_ = decoded.GetHandle().copy();
    fine_.setDevicePixelRatio(2);
    return fine_;
}

const QImage* PLDIBSection::FineFor(const QPainter& painter) const {
    const QPaintDevice* device = painter.device();
    // A ratio of 1.5 still takes the 2× picture, which the painter then scales down.
    if (!device || device->devicePixelRatioF() <= 1.0) return nullptr;
    const QImage& fine = FineImage();
    return fine.isNull() ? nullptr : &fine;
}

void PLDIBSection::Draw(QPainter* painter, int x, int y) const {
    if (!painter || IsEmpty()) return;
    if (const QImage* fine = FineFor(*painter)) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The target rectangle is in the bitmap's pixels, so a 32×32 fine picture fills a 16×16
        // area.
        painter->drawImage(QRectF(x, y, GetWidth(), GetHeight()), *fine);
        painter->restore();
        return;
    }
    painter->drawImage(x, y, handle_);
}

void PLDIBSection::DrawExtract(QPainter* painter, int x, int y, const QRect& source) const {
    if (!painter || IsEmpty()) return;
    if (const QImage* fine = FineFor(*painter)) {
        // Clipping keeps the doubled source inside the fine picture. For source (−2, 0, 10, 10),
        // clipped is (0, 0, 8, 10) and is drawn 2 pixels right of x.
        const QRect clipped = source.intersected(QRect(0, 0, GetWidth(), GetHeight()));
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(
            QRectF(x + clipped.x() - source.x(), y + clipped.y() - source.y(), clipped.width(), clipped.height()),
            *fine, QRectF(clipped.x() * 2, clipped.y() * 2, clipped.width() * 2, clipped.height() * 2));
        painter->restore();
        return;
    }
    // On the 1× path the source rectangle goes to the painter unclipped.
    painter->drawImage(QPoint(x, y), handle_, source);
}
