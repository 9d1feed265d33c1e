#pragma once
// The X display of an end-to-end test, seen from outside the program as a user would:
// windows by name or class, their places, screenshots, and a development content server.
#include "tests/support/ContentServer.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace testenv {

// Runs a tool to its end and returns what it printed.
QString RunTool(const QString& program, const QStringList& args, int timeoutMs = 10000);

// Visible windows whose name matches the pattern (xdotool's regular expressions).
QStringList VisibleWindows(const QString& namePattern);
bool WindowVisible(const QString& namePattern);
// The first visible window with that name, or empty.
QString FindWindow(const QString& namePattern);
// Waits until a window with that name is mapped; its id, or empty.
QString WaitForWindow(const QString& namePattern, int timeoutMs = 15000);
QRect WindowGeometry(const QString& id);
// Waits until a window with that name is mapped and drawn (not all of one colour on the
// screen); its place, or an empty rectangle. `id` gets the window's id.
QRect WaitForDrawnWindow(const QString& namePattern, QString* id = nullptr, int timeoutMs = 15000);
QString WindowName(const QString& id);
// The visible windows of one process.
QStringList ProcessWindows(qint64 pid);
// Waits until the process shows a window with exactly this name; its id, or empty.
QString WaitForProcessWindow(qint64 pid, const QString& name, int timeoutMs = 15000);

// Moves the pointer there and clicks the left button.
void Click(int x, int y);

// The board's popup menu: a visible window of the program that is neither the board nor
// the small tray icon; its id, or empty.
QString MenuWindow();
// Opens the board's menu with a right click, waits until it is drawn on the screen, and
// types an item's accelerator; true once `done` holds.
bool ChooseFromMenu(const QRect& board, const char* key, const std::function<bool()>& done);

QImage Screenshot();
// True when every pixel of the picture has one colour (nothing drawn there yet).
bool Flat(const QImage& image);
// Waits until the screen inside `area` differs from `before`; the new screenshot, or null.
QImage WaitForChange(const QImage& before, const QRect& area, int timeoutMs = 5000);
// Clicks at a screen point and waits for the screen inside `area` to change.
QImage ClickAndWaitForChange(const QPoint& at, const QRect& area, int timeoutMs = 5000);

}  // namespace testenv
