/*
 * Drives and watches the X display from outside the program, as a user would. xdotool finds
 * windows, reads their geometry and names, moves the pointer, clicks and types keys, and the
 * import tool captures the root window as a PNG. Every tool call goes through RunTool, and callers
 * read an empty reply as "nothing found". The waiting helpers poll through WaitUntil and query the
 * display again on each round, so a window counts as ready only once it is mapped and its screen
 * area is no longer one flat colour. Screen changes are found by comparing the same crop of two
 * full-screen screenshots.
 */
#include "tests/support/Desktop.h"

#include "tests/support/Wait.h"

#include <QRegularExpression>

namespace testenv {

// Output is read after waitForFinished whatever its outcome, so a tool that does not start or runs
// past the timeout yields only what it had printed, often an empty string.
QString RunTool(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// xdotool prints one window id per line; blank lines, the trailing newline included, are dropped,
// so no match gives an empty list.
QStringList VisibleWindows(const QString& namePattern) {
    QStringList ids;
    for (const QString& line : RunTool("xdotool", {"search", "--onlyvisible", "--name", namePattern}).split('\n'))
        if (!line.trimmed().isEmpty()) ids << line.trimmed();
    return ids;
}

bool WindowVisible(const QString& namePattern) { return !VisibleWindows(namePattern).isEmpty(); }

QString FindWindow(const QString& namePattern) {
    const QStringList ids = VisibleWindows(namePattern);
    return ids.isEmpty() ? QString() : ids.first();
}

void Click(int x, int y) { RunTool("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"}); }

// Takes the windows of the program's class, skips the board (matched by its exact title) and every
// window 64 pixels wide or narrower, and returns the first one left.
QString MenuWindow() {
    const QStringList board = VisibleWindows("^Lumo Deskly 1.0$");
    for (const QString& w : RunTool("xdotool", {"search", "--onlyvisible", "--class", "LumoDeskly"}).split('\n')) {
        QString id = w.trimmed();
        if (!id.isEmpty() && !board.contains(id) && WindowGeometry(id).width() > 64) return id;
    }
    return {};
}

// The right click lands 250 pixels right of and 300 below the board's top-left corner. The key is
// typed only after the menu's area stops being flat, so it reaches a drawn menu. That drawing
// wait's own result is ignored: only `done` decides the return value.
bool ChooseFromMenu(const QRect& board, const char* key, const std::function<bool()>& done) {
    const QString x = QString::number(board.x() + 250), y = QString::number(board.y() + 300);
    RunTool("xdotool", {"mousemove", x, y, "click", "3"});
    QString menu;
    // The assignment inside the lambda keeps the last id polled, so `menu` holds the window once
    // the wait succeeds.
    if (!WaitUntil([&] { return !(menu = MenuWindow()).isEmpty(); })) return false;
    // Drawn: the menu's face is no longer one flat colour.
    const QRect area = WindowGeometry(menu);
    WaitUntil([&] { return !Flat(Screenshot().copy(area)); });
    RunTool("xdotool", {"key", key});
    return WaitUntil(done);
}

QString WaitForWindow(const QString& namePattern, int timeoutMs) {
    QString id;
    WaitUntil(
        [&] {
            const QStringList ids = VisibleWindows(namePattern);
            if (!ids.isEmpty()) id = ids.first();
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

QRect WindowGeometry(const QString& id) {
    const QString g = RunTool("xdotool", {"getwindowgeometry", "--shell", id});
    auto value = [&](const char* key) {
        // An absent field gives an empty capture, which converts to 0; for example "X=10 Y=-5
        // WIDTH=300 HEIGHT=200" becomes QRect(10, -5, 300, 200).
        return QRegularExpression(QString("%1=(-?\\d+)").arg(key)).match(g).captured(1).toInt();
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

QRect WaitForDrawnWindow(const QString& namePattern, QString* id, int timeoutMs) {
    const QString found = WaitForWindow(namePattern, timeoutMs);
    // `id` is filled even when the drawing wait then fails.
    if (id) *id = found;
    if (found.isEmpty()) return {};
    QRect area;
    const bool drawn = WaitUntil(
        [&] {
            // Geometry is read again on each round because the window may still move or resize; a
            // zero width counts as not drawn.
            area = WindowGeometry(found);
            return area.width() > 0 && !Flat(Screenshot().copy(area));
        },
        timeoutMs);
    return drawn ? area : QRect();
}

QString WindowName(const QString& id) { return RunTool("xdotool", {"getwindowname", id}).trimmed(); }

QStringList ProcessWindows(qint64 pid) {
    QStringList ids;
    for (const QString& line :
         RunTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", ".*"}).split('\n'))
        if (!line.trimmed().isEmpty()) ids << line.trimmed();
    return ids;
}

QString WaitForProcessWindow(qint64 pid, const QString& name, int timeoutMs) {
    QString found;
    WaitUntil(
        [&] {
            for (const QString& id : ProcessWindows(pid))
                if (WindowName(id) == name) found = id;
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

QImage Screenshot() {
    QProcess p;
    p.start("import", {"-window", "root", "png:-"});
    // A tool that fails or runs past 15 seconds gives a null image.
    p.waitForFinished(15000);
    return QImage::fromData(p.readAllStandardOutput(), "PNG");
}

bool Flat(const QImage& image) {
    // A null picture counts as flat, so waits that need a drawn area keep polling while
    // screenshots fail.
    if (image.isNull()) return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

QImage WaitForChange(const QImage& before, const QRect& area, int timeoutMs) {
    QImage now;
    const bool changed = WaitUntil(
        [&] {
            now = Screenshot();
            // A null screenshot never counts as a change; only the crop is compared, but the whole
            // new screenshot is returned.
            return !now.isNull() && now.copy(area) != before.copy(area);
        },
        timeoutMs);
    return changed ? now : QImage();
}

QImage ClickAndWaitForChange(const QPoint& at, const QRect& area, int timeoutMs) {
    // The baseline is taken before the click so that a change drawn at once is still seen.
    const QImage before = Screenshot();
    RunTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    return WaitForChange(before, area, timeoutMs);
}

}  // namespace testenv
