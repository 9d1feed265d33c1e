#include "image/PLDIBSection.h"

#include <QList>
#include <QPainter>

PLDIBSection::PLDIBSection() = default;

PLDIBSection::~PLDIBSection() = default;

void PLDIBSection::OnStorageChanged() {
    if (IsEmpty()) {
        handle_ = QImage();
        image_ = QImage();
        return;
    }
    uchar* bits = GetLineArray()[0];
    if (GetBitsPerPixel() == 8) {
        handle_ = QImage(bits, GetWidth(), GetHeight(), GetBytesPerLine(), QImage::Format_Indexed8);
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

void PLDIBSection::Draw(QPainter* painter, int x, int y) const {
    if (!painter || IsEmpty()) return;
    painter->drawImage(x, y, handle_);
}

void PLDIBSection::DrawExtract(QPainter* painter, int x, int y, const QRect& source) const {
    if (!painter || IsEmpty()) return;
    painter->drawImage(QPoint(x, y), handle_, source);
}
