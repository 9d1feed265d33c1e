#pragma once
// Window regions: a shape rasterised at pixel centres, cut into the banded rectangles
// of a region (rows with the same spans share one band).
#include <QPainterPath>
#include <QRect>
#include <QSize>
#include <vector>

namespace resgen {

std::vector<QRect> RegionRects(const QPainterPath& shape, QSize size);

}  // namespace resgen
