#pragma once
#include <QString>

namespace resgen {

// Renders every picture of the resources folder to PNG files in folder, and each board
// page and window as it will look: hover pictures, buttons and sample texts drawn in.
bool RenderPreview(const QString& resources, const QString& folder);

}  // namespace resgen
