#pragma once
// Dialog templates are laid out in dialog units; these convert them with the font's
// base units (average character width, and height), as the system does for a dialog.
#include <QFont>
#include <QRect>
#include <QSize>

namespace platform {

QSize DialogBaseUnits(const QFont& font);
// Base units for the dialog templates: the classic 8-point dialog font's width, and a line
// height that suits the fonts here.
inline constexpr QSize kTemplateBaseUnits{6, 14};
// x and width scale by base width / 4, y and height by base height / 8.
QRect MapDialogRect(const QRect& dialogUnits, const QFont& font);
QRect MapDialogRect(const QRect& dialogUnits, const QSize& baseUnits);

}  // namespace platform
