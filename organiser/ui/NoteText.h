#pragma once
// Entry texts at the widget boundary: the stores keep line breaks as CR LF (stored as
// "_BR_"), text widgets use bare line feeds.
#include <QString>
#include <string>

namespace organiser {

// A display text (CR LF, or a bare LF read from older files) for a text widget.
QString ToWidgetText(const std::string& display);
// A text widget's text as a display text: every line break becomes CR LF.
std::string FromWidgetText(const QString& text);

}  // namespace organiser
