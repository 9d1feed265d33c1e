// Private memory per note window beside its peer: a minimal frameless window of the same
// size that stays below others, with the note's shape and the note's text drawn on it. Each
// kind is measured in fresh processes of its own, alternating, on the X display of the
// environment, and the medians compared at the end:
//   DISPLAY=:N bench_note_window_memory [windows] [rounds]
// A note window should cost at most 1.2 times the peer.
#include "bench/organiser/BenchProfile.h"
#include "organiser/Action.h"
#include "organiser/ui/NoteWindows.h"
#include "platform/Resources.h"
#include "skin/WindowRegion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNoteRegion = 139;

double RssAnonKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::atof(line.c_str() + 8);
    return 0;
}

// Lets the window manager take every window and every window paint.
void Settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::string NoteText(int i) { return "Note " + std::to_string(i) + "\r\nsecond line"; }
QPoint Place(int i) { return {10 + (i * 23) % 900, 10 + (i * 17) % 600}; }

// The peer: what any program needs to show the note's shape with its text on the desktop.
class MinimalNote : public QWidget {
public:
    MinimalNote(const QRegion& shape, QString text) : text_(std::move(text)) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(146, 165);
        setMask(shape);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 236, 140));
        p.drawText(QRect(20, 50, 110, 100), Qt::TextWordWrap, text_);
    }

private:
    QString text_;
};

// One measurement in this process: KiB of private memory per window of the kind.
int Child(const std::string& kind, int n) {
    const std::string folder = bench::IsolatedProfile("notememory");
    int argc = 1;
    char name[] = "bench_note_window_memory";
    char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    organiser::CActionNotes notes;
    notes.StartEmpty();
    auto table = std::make_unique<organiser::CNoteWindows>(organiser::CNoteWindows::Hooks{});
    std::vector<std::unique_ptr<QWidget>> peers;
    platform::ResourceBytes bytes;
    QRegion shape;
    if (!platform::FindResource(platform::ResourceType::RCDATA, kNoteRegion, bytes) ||
        !skin::RegionFromRgnData(bytes.data, bytes.size, shape))
        return 1;
    // The notes are in their store before any window opens, as the board has them from its
    // file: what is measured is the window alone, beside a window given the same text.
    std::vector<organiser::CActionEntry> stored;
    if (kind == "note") {
        for (int i = 0; i <= n; ++i) {
            organiser::CActionEntry e;
            e.SetText(NoteText(i));
            e.wndX = Place(i).x();
            e.wndY = Place(i).y();
            notes.Add(e);
            e.kind = notes.GetType();
            e.store = &notes;
            stored.push_back(e);
        }
    }
    auto open = [&](int i) {
        if (kind == "note") {
            table->Open(stored[static_cast<std::size_t>(i)]);
        } else {
            auto w = std::make_unique<MinimalNote>(shape, QString::fromStdString(NoteText(i)).replace("\r\n", "\n"));
            w->move(Place(i));
            w->show();
            peers.push_back(std::move(w));
        }
    };
    // The first window pays for what a program pays once (fonts, styles, the picture).
    open(0);
    Settle();
    const double before = RssAnonKiB();
    for (int i = 1; i <= n; ++i) open(i);
    Settle();
    std::printf("%.3f\n", (RssAnonKiB() - before) / n);
    table->StoreAll();
    notes.FinishBackgroundSaves();
    std::filesystem::remove_all(folder);
    return 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], std::max(1, std::atoi(argv[3])));
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<double> note, minimal;
    for (int r = 0; r < rounds; ++r) {
        for (const char* kind : {"note", "minimal"}) {
            QProcess child;
            child.start(argv[0], {"--child", kind, QString::number(n)});
            if (!child.waitForFinished(300000) || child.exitCode() != 0) {
                std::fprintf(stderr, "bench_note_window_memory: the %s run failed\n", kind);
                return 1;
            }
            const double kib = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble();
            (std::strcmp(kind, "note") == 0 ? note : minimal).push_back(kib);
        }
    }
    std::printf("private memory (RssAnon) per window, %d windows, medians of %d fresh processes each\n", n, rounds);
    std::printf("%-44s %10.1f KiB\n", "note window", Median(note));
    std::printf("%-44s %10.1f KiB\n", "minimal shaped window with the text (peer)", Median(minimal));
    std::printf("%-44s %10.2f   (goal 1.2)\n", "ratio", Median(minimal) > 0 ? Median(note) / Median(minimal) : 0.0);
    return 0;
}
