// Round trips to the X server per note window, beside the peer: a minimal frameless window of
// the same size that stays below others, with the same window shape. Both are created, shown
// and left until the window manager has taken them, on the X display of the environment:
//   DISPLAY=:N bench_note_window_round_trips [windows]
// The note window's own work (its hints, its picture, its controls) should add at most one
// round trip to what Qt needs for any such window.
#include "bench/organiser/BenchProfile.h"
#include "organiser/Action.h"
#include "organiser/ui/NoteWindows.h"
#include "platform/Paths.h"
#include "platform/shell/DesktopItem.h"
#include "tests/support/XcbRoundTrips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegion>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace organiser;

namespace {

std::string Isolate() { return bench::IsolatedProfile("roundtrips"); }

// Lets the window manager take every window: events for a while after the last is shown.
void Settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

double PerWindow(const testenv::XcbTraffic& t, int n, long testenv::XcbTraffic::*field) {
    return static_cast<double>(t.*field) / n;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const std::string folder = Isolate();
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    int rc = 0;
    try {
        // One of each first, so that what a program pays once is not counted per window.
        auto warm = std::make_unique<QWidget>();
        warm->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        warm->show();
        CActionNotes notes;
        notes.StartEmpty();
        auto table = std::make_unique<CNoteWindows>(CNoteWindows::Hooks{});
        auto open = [&](int i) {
            CActionEntry e;
            e.SetText("Note " + std::to_string(i));
            e.wndX = 10 + (i * 23) % 900;
            e.wndY = 10 + (i * 17) % 700;
            notes.Add(e);
            e.kind = notes.GetType();
            e.store = &notes;
            table->Open(e);
        };
        open(0);
        Settle();

        testenv::XcbTraffic before = testenv::XcbCounts();
        for (int i = 1; i <= n; ++i) open(i);
        Settle();
        const testenv::XcbTraffic noteWindows = testenv::XcbCounts() - before;
        if (static_cast<int>(table->Windows().size()) != n + 1) throw std::runtime_error("note windows are missing");

        const QRegion shape = table->Windows().begin()->second->mask();
        std::vector<std::unique_ptr<QWidget>> peers;
        auto minimalWindows = [&](bool hints) {
            const testenv::XcbTraffic start = testenv::XcbCounts();
            for (int i = 1; i <= n; ++i) {
                auto w = std::make_unique<QWidget>();
                w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
                if (hints) platform::MakeDesktopItem(w.get());
                w->setFixedSize(146, 165);
                w->move(10 + (i * 23) % 900, 10 + (i * 17) % 700);
                w->setMask(shape);
                w->show();
                peers.push_back(std::move(w));
            }
            Settle();
            return testenv::XcbCounts() - start;
        };
        const testenv::XcbTraffic minimal = minimalWindows(false);
        const testenv::XcbTraffic hinted = minimalWindows(true);

        std::printf("X traffic per window, %d windows of each, created and shown until managed\n", n);
        std::printf("%-28s %10s %10s %12s\n", "", "requests", "waits", "round trips");
        for (auto [name, t] : {std::pair{"note window", noteWindows}, std::pair{"minimal window (peer)", minimal},
                               std::pair{"minimal window, desktop hints", hinted}})
            std::printf("%-28s %10.2f %10.2f %12.2f\n", name, PerWindow(t, n, &testenv::XcbTraffic::requests),
                        PerWindow(t, n, &testenv::XcbTraffic::waits),
                        PerWindow(t, n, &testenv::XcbTraffic::roundTrips));
        std::printf("%-28s %10s %10s %12.2f\n", "note window beyond the peer", "", "",
                    PerWindow(noteWindows - minimal, n, &testenv::XcbTraffic::roundTrips));
        table->StoreAll();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_note_window_round_trips: %s\n", e.what());
        rc = 1;
    }
    std::filesystem::remove_all(folder);
    return rc;
}
