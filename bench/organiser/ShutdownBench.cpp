// The end of the program with 2,000 notes on the desktop, both cases in the same run: every
// note window stores its note into the store, the notes file is written and the windows go.
// When every note was moved, each one is deleted and added back (it moves to the end of the
// file); when none was, nothing is stored. The moved case should cost about what the
// unmoved one does. Then the store alone at growing sizes, which should grow linearly, and
// what one quiet store of a moved note costs the user-interface thread.
// Rounds alternate the cases so that the machine's drift costs both alike; medians and
// ratios at the end.
//   bench_organiser_shutdown [rounds]
#include "bench/organiser/BenchProfile.h"
#include "organiser/Action.h"
#include "organiser/ui/NoteDlg.h"
#include "organiser/ui/NoteWindows.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QPoint>

#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace organiser;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNotes = 2000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Isolate() { return bench::IsolatedProfile("shutdown"); }

// Where note i lies: spread out, but on the offscreen platform's screen, where a note off
// every screen would be brought back and so moved.
QPoint Place(int i) { return {10 + (i * 7) % 500, 10 + (i * 13) % 400}; }

// A notes file of count placed notes, written and loaded as at start-up.
void MakeNotes(CActionNotes& notes, int count) {
    std::filesystem::remove(notes.Path());
    notes.StartEmpty();
    for (int i = 0; i < count; ++i) {
        CActionEntry e;
        e.SetText("Note " + std::to_string(i) +
                  "\r\nsecond line: Gr\xC3\xBC\xC3\x9F"
                  "e & <more>");
        e.wndX = Place(i).x();
        e.wndY = Place(i).y();
        notes.Add(e);
    }
    if (!notes.Save() || !notes.Load()) throw std::runtime_error("cannot write the notes file");
}

std::vector<CActionEntry> Entries(CAction& store) {
    std::vector<CActionEntry> all;
    CActionEntry e;
    if (store.HasEntries())
        while (store.Next(e)) all.push_back(e);
    return all;
}

// Every stored note read back must sit where its window was left.
void CheckFile(int count, int shift) {
    CActionNotes reread;
    if (!reread.Load()) throw std::runtime_error("the notes file does not load");
    std::vector<CActionEntry> all = Entries(reread);
    if (static_cast<int>(all.size()) != count) throw std::runtime_error("notes were lost");
    for (const CActionEntry& e : all)
        if (QPoint(e.wndX, e.wndY) != Place(e.id - 1) + QPoint(shift, shift))
            throw std::runtime_error("a note is not where its window was");
}

// The board's shutdown with a window per note: store every window, write, let them go.
double WindowShutdown(bool moved) {
    CActionNotes notes;
    MakeNotes(notes, kNotes);
    CNoteWindows table(CNoteWindows::Hooks{});
    for (CActionEntry& e : Entries(notes)) {
        e.kind = notes.GetType();
        e.store = &notes;
        table.Open(e);
    }
    if (static_cast<int>(table.Windows().size()) != kNotes) throw std::runtime_error("windows are missing");
    if (moved)
        for (const auto& [key, window] : table.Windows()) window->move(window->pos() + QPoint(1, 1));
    QApplication::processEvents();

    const auto start = Clock::now();
    table.StoreAll();
    if (!notes.Save()) throw std::runtime_error("the shutdown save failed");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double ms = Ms(Clock::now() - start);
    CheckFile(kNotes, moved ? 1 : 0);
    return ms;
}

// The same in the store alone: what the windows ask of it, then the write.
double StoreShutdown(int count, bool moved) {
    CActionNotes notes;
    MakeNotes(notes, count);
    std::vector<CActionEntry> all = Entries(notes);
    const auto start = Clock::now();
    if (moved) {
        for (CActionEntry& e : all) {
            e.wndX += 1;
            e.wndY += 1;
            if (notes.DeleteById(e.id)) notes.Add(e);
        }
    }
    if (!notes.Save()) throw std::runtime_error("the save failed");
    const double ms = Ms(Clock::now() - start);
    CheckFile(count, moved ? 1 : 0);
    return ms;
}

// One quiet store of a moved note: what the user-interface thread spends, handing the file to
// the store's worker, beside writing and flushing it right there.
double Autosave(int count, bool onWorker) {
    CActionNotes notes;
    MakeNotes(notes, count);
    std::vector<CActionEntry> all = Entries(notes);
    CActionEntry moved = all[all.size() / 2];
    moved.wndX += 1;
    moved.wndY += 1;
    const auto start = Clock::now();
    if (notes.DeleteById(moved.id)) notes.Add(moved);
    if (onWorker)
        notes.SaveInBackground();
    else if (!notes.Save())
        throw std::runtime_error("the save failed");
    const double ms = Ms(Clock::now() - start);
    notes.FinishBackgroundSaves();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string folder = Isolate();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    int rc = 0;
    try {
        std::vector<double> windows[2], store[2];
        for (int r = 0; r < rounds; ++r) {
            // Alternate which case goes first.
            for (int k = 0; k < 2; ++k) {
                const bool moved = (r + k) % 2 == 1;
                windows[moved].push_back(WindowShutdown(moved));
                store[moved].push_back(StoreShutdown(kNotes, moved));
            }
        }
        std::printf("shutdown with %d notes, medians of %d rounds (ms)\n", kNotes, rounds);
        std::printf("%-32s %10s %10s %8s\n", "", "unmoved", "all moved", "ratio");
        for (auto [name, v] :
             {std::pair{"note windows, store, write", windows}, std::pair{"store and write alone", store}}) {
            const double still = Median(v[0]), moved = Median(v[1]);
            std::printf("%-32s %10.2f %10.2f %8.2f\n", name, still, moved, moved / still);
        }

        std::printf("\nthe store alone, every note moved, by number of notes (medians of %d, ms)\n", rounds);
        std::printf("%8s %10s %14s\n", "notes", "ms", "us per note");
        for (int count : {500, 1000, 2000, 4000, 8000}) {
            std::vector<double> t;
            for (int r = 0; r < rounds; ++r) t.push_back(StoreShutdown(count, true));
            const double m = Median(t);
            std::printf("%8d %10.2f %14.2f\n", count, m, m * 1000.0 / count);
        }

        std::printf("\none quiet store of a moved note, time on the user-interface thread (medians of %d, ms)\n",
                    rounds);
        std::printf("%8s %14s %18s %8s\n", "notes", "to the worker", "written in place", "ratio");
        for (int count : {500, 1000, 2000, 4000, 8000}) {
            std::vector<double> worker, inPlace;
            for (int r = 0; r < rounds; ++r) {
                worker.push_back(Autosave(count, true));
                inPlace.push_back(Autosave(count, false));
            }
            const double w = Median(worker), p = Median(inPlace);
            std::printf("%8d %14.3f %18.3f %8.2f\n", count, w, p, w / p);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_organiser_shutdown: %s\n", e.what());
        rc = 1;
    }
    std::filesystem::remove_all(folder);
    return rc;
}
