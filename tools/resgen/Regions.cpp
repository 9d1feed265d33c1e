/*
 * Converts a vector shape into the rectangle list of a window region. The shape is filled without
 * antialiasing into an 8-bit mask, each row is read as runs of set pixels, and consecutive rows
 * with identical runs are merged into one band.
 */
#include "Regions.h"

#include <QImage>
#include <QPainter>
#include <utility>

namespace resgen {

std::vector<QRect> RegionRects(const QPainterPath& shape, QSize size) {
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(shape, QColor(255, 255, 255));
    }
    using Spans = std::vector<std::pair<int, int>>;
    auto spansOf = [&](int y) {
        Spans spans;
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < size.width();) {
            if (line[x] < 128) {
                ++x;
                continue;
            }
            int start = x;
            while (x < size.width() && line[x] >= 128) ++x;
            spans.emplace_back(start, x);
        }
        return spans;
    };
    std::vector<QRect> rects;
    int y = 0;
    // Rows with no runs add no rectangles but still advance y. Example: rows 0–2 each with the
    // single run 3 to 7 become one QRect(3, 0, 4, 3).
    while (y < size.height()) {
        Spans spans = spansOf(y);
        int end = y + 1;
        while (end < size.height() && spansOf(end) == spans) ++end;
        for (const auto& s : spans) rects.emplace_back(s.first, y, s.second - s.first, end - y);
        y = end;
    }
    return rects;
}

}  // namespace resgen
