// Whole-process measurements of the board beside a minimal Qt window, in one run and from
// outside the processes, with a number of stored notes and birthdays (the peer opens as many
// minimal note windows after its window shows): the time from exec to the map of the board's
// window and to the map of the last note window, resident and private memory three seconds
// later, the X windows the process made, and the time from SIGTERM to its end. With nothing
// stored also the processor time used over ten seconds while the news strip scrolls, and that
// processor time once more with both scrolling at the same time. Medians of fresh starts,
// each on a fresh profile, with a session bus of their own. Run it on a display (or a
// virtual one):
//   board_bench [runs] [notes/birthdays ...]      (default: 5 0/0 100/300 2000/1000)
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Program {
    const char* name;
    QString path;
    bool board;
    // Clicks that turn the first page and turn it back (window coordinates).
    QPoint turn;
    QPoint back;
};

// Where a page turn shows: the board's page title, left of its buttons; the minimal window's
// face changes colour everywhere.
const QRect kPageTitle(175, 48, 125, 22);

struct Stored {
    int notes = 0;
    int birthdays = 0;
};

struct Run {
    double mapMs = -1;
    double notesMs = -1;  // exec to the map of the last note window
    double rssMiB = 0;
    double anonMiB = 0;
    double cpuPercent = 0;
    double cpuTogether = 0;
    double windows = 0;    // X windows the process made
    double exitMs = -1;    // SIGTERM to the end of the process
    bool fetched = false;  // the horoscope arrived from the content server
};

// Watches the root window for maps of top-level windows.
class MapWatch {
public:
    MapWatch() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        auto reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, 11, "_NET_WM_PID"), nullptr);
        if (reply) pidAtom_ = reply->atom;
        free(reply);
        xcb_flush(c_);
        ok_ = true;
    }
    ~MapWatch() {
        if (c_) xcb_disconnect(c_);
    }
    bool Ok() const { return ok_; }

    void Drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) free(e);
    }

    // Waits until the main window of the process pid (a window whose name holds no "ID:") and
    // `notes` note windows (names with "ID:") are mapped; the times go to mapMs and notesMs.
    // False at the deadline.
    bool WaitForMaps(qint64 pid, int notes, const QElapsedTimer& clock, qint64 deadlineMs, double& mapMs,
                     double& notesMs) {
        std::set<xcb_window_t> noteWindows;
        while (clock.elapsed() < deadlineMs) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const xcb_window_t client = Holds(reinterpret_cast<xcb_map_notify_event_t*>(e)->window, pid, 3);
                    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                    if (client && Name(client).find("ID:") != std::string::npos)
                        noteWindows.insert(client);
                    else if (client && mapMs < 0) {
                        mapMs = ms;
                        mainWindow_ = client;
                    }
                    if (client && static_cast<int>(noteWindows.size()) == notes && notesMs < 0 && notes > 0)
                        notesMs = ms;
                }
                free(e);
            }
            if (mapMs >= 0 && (notes == 0 || notesMs >= 0)) {
                if (notes == 0) notesMs = mapMs;
                return true;
            }
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, 5);
        }
        return false;
    }

    // The pixels of a rectangle of the last main window waited for, as the X server has them.
    std::vector<uint8_t> Grab(int x, int y, int width, int height) {
        std::vector<uint8_t> pixels;
        auto reply = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, mainWindow_, static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
            nullptr);
        if (reply) {
            const uint8_t* data = xcb_get_image_data(reply);
            pixels.assign(data, data + xcb_get_image_data_length(reply));
        }
        free(reply);
        return pixels;
    }
    xcb_window_t MainWindow() const { return mainWindow_; }

    // The windows the process of the last main window waited for holds, mapped or not: those
    // below the root whose ids come from its connection (a window manager's frames do not).
    int CountClientWindows() {
        if (!mainWindow_) return 0;
        const uint32_t mask = xcb_get_setup(c_)->resource_id_mask;
        return CountBelow(root_, mainWindow_ & ~mask, mask);
    }
    bool Broken() { return xcb_connection_has_error(c_) != 0; }

    // The windows directly below the root: the window manager's frames and the programs'
    // own top-level windows.
    int TopLevels() {
        auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        const int count = tree ? xcb_query_tree_children_length(tree) : 0;
        free(tree);
        return count;
    }

private:
    // The window of the process: the window itself or one inside it (a window manager's frame
    // holds it); 0 when none is the process's.
    xcb_window_t Holds(xcb_window_t window, qint64 pid, int depth) {
        if (PidOf(window) == pid) return window;
        if (depth == 0) return 0;
        auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr);
        xcb_window_t found = 0;
        if (tree) {
            // A frame's own decorations come from the same connection as the frame: only the
            // others can be the client, which keeps this quick beside a window manager that
            // draws its frames from dozens of small windows.
            const uint32_t mask = xcb_get_setup(c_)->resource_id_mask;
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
                if ((children[i] & ~mask) != (window & ~mask)) found = Holds(children[i], pid, depth - 1);
        }
        free(tree);
        return found;
    }

    int CountBelow(xcb_window_t window, uint32_t base, uint32_t mask) {
        auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr);
        int count = 0;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                count += ((children[i] & ~mask) == base ? 1 : 0) + CountBelow(children[i], base, mask);
        }
        free(tree);
        return count;
    }

    std::string Name(xcb_window_t window) {
        auto reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        std::string name;
        if (reply)
            name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        free(reply);
        return name;
    }

    qint64 PidOf(xcb_window_t window) {
        auto reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = *static_cast<uint32_t*>(xcb_get_property_value(reply));
        free(reply);
        return pid;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    xcb_window_t mainWindow_ = 0;
    bool ok_ = false;
};

double CpuSeconds(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    if (line.empty()) return 0;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A field of /proc/<pid>/status in MiB.
double StatusMiB(qint64 pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field) + 1) / 1024.0;
    }
    return 0;
}

// A fresh start: a copy of the program, its own profile and runtime folders, its own session bus.
class Instance {
public:
    Instance(const Program& program, const QString& contentServer, MapWatch& watch, Stored stored = {},
             bool waitForNotes = true) {
        for (const char* sub : {"config", "data", "cache", "runtime", "program"}) QDir(dir_.path()).mkpath(sub);
        QFile::setPermissions(dir_.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString exe = dir_.path() + "/program/" + QFileInfo(program.path).fileName();
        QFile::copy(program.path, exe);
        // The board fetches through its helper, found next to the program.
        if (program.board)
            QFile::copy(QFileInfo(program.path).dir().filePath("lumodeskly-fetch"),
                        dir_.path() + "/program/lumodeskly-fetch");
        if (program.board && !contentServer.isEmpty()) {
            QSettings s(dir_.path() + "/config/Nerovia/LumoDeskly.conf", QSettings::IniFormat);
            s.setValue("CLumoDesklyDlg/strContentServer", contentServer);
        }
        if (program.board) WriteStores(stored);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir_.path() + "/config");
        env.insert("XDG_DATA_HOME", dir_.path() + "/data");
        env.insert("XDG_CACHE_HOME", dir_.path() + "/cache");
        env.insert("XDG_RUNTIME_DIR", dir_.path() + "/runtime");

        bus_.start("dbus-daemon",
                   {"--session", "--nofork", "--print-address=1", "--address=unix:dir=" + dir_.path() + "/runtime"});
        if (bus_.waitForReadyRead(5000))
            env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus_.readLine()).trimmed());

        p_.setProcessEnvironment(env);
        p_.setStandardOutputFile(QProcess::nullDevice());
        p_.setStandardErrorFile(QProcess::nullDevice());
        watch.Drain();
        QElapsedTimer& clock = started_;
        clock.start();
        p_.start(exe, program.board ? QStringList() : QStringList{QString::number(stored.notes)});
        if (p_.waitForStarted(10000) &&
            !watch.WaitForMaps(p_.processId(), waitForNotes ? stored.notes : 0, clock, 120000, mapMs_, notesMs_))
            std::fprintf(stderr, "%s with %d/%d: not every window mapped (state %d, map %.0f, notes %.0f, x %d)\n",
                         program.name, stored.notes, stored.birthdays, static_cast<int>(p_.state()), mapMs_, notesMs_,
                         watch.Broken() ? 1 : 0);
    }
    ~Instance() { Stop(); }

    void Stop() {
        if (p_.state() == QProcess::NotRunning && bus_.state() == QProcess::NotRunning) return;
        QElapsedTimer end;
        end.start();
        p_.terminate();
        if (p_.waitForFinished(60000))
            exitMs_ = static_cast<double>(end.nsecsElapsed()) / 1e6;
        else
            p_.kill();
        p_.waitForFinished(5000);
        bus_.terminate();
        bus_.waitForFinished(5000);
    }

    bool Mapped() const { return mapMs_ >= 0; }
    double MapMs() const { return mapMs_; }
    double NotesMs() const { return notesMs_; }
    double ExitMs() const { return exitMs_; }
    qint64 Pid() const { return p_.processId(); }
    double SinceStartMs() const { return static_cast<double>(started_.nsecsElapsed()) / 1e6; }
    // The horoscope arrived from the content server.
    bool Fetched() const { return QFile::exists(dir_.path() + "/program/LumoDeskly_Weather"); }

private:
    // The notes lie spread over the screen. The birthdays' reminders were dismissed this year
    // (a birthday earlier in the year would alarm at once otherwise), so their cards wait
    // hidden while the board is measured.
    void WriteStores(Stored stored) {
        const QString decl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE>";
        QString notes = decl;
        for (int i = 1; i <= stored.notes; ++i)
            notes += QString("<ENTRY _id_=\"%1\" date=\"08/04/2006\" text=\"Note %1_BR_second line\" "
                             "wndX=\"%2\" wndY=\"%3\" yearC=\"0\"/>")
                         .arg(i)
                         .arg(100 + i % 700)
                         .arg(100 + i % 500);
        QString birthdays = decl;
        const QDate away = QDate::currentDate().addMonths(6);
        for (int i = 1; i <= stored.birthdays; ++i)
            birthdays += QString("<ENTRY _id_=\"%1\" date=\"%2/%3/1980\" notify=\"1440\" "
                                 "text=\"likes jazz_name_Person %1\" wndX=\"-1\" wndY=\"-1\" yearC=\"%4\"/>")
                             .arg(i)
                             .arg(away.month())
                             .arg(std::min(away.day(), 28))
                             .arg(QDate::currentDate().year());
        for (auto [name, text] : {std::pair{"LumoDeskly_Notes", notes}, std::pair{"LumoDeskly_Timer", birthdays}}) {
            if (text == decl) continue;
            QFile f(dir_.path() + "/program/" + name);
            if (f.open(QIODevice::WriteOnly)) f.write((text + "</DATABASE>").toLatin1());
        }
    }

    QTemporaryDir dir_;
    QElapsedTimer started_;
    QProcess bus_;
    QProcess p_;
    double mapMs_ = -1;
    double notesMs_ = -1;
    double exitMs_ = -1;
};

// The processor time of every thread of the process in nanoseconds as the scheduler keeps
// it, and which threads those are.
struct ThreadTimes {
    std::set<std::string> threads;
    double seconds = 0;
};

ThreadTimes SchedulerSeconds(qint64 pid) {
    ThreadTimes times;
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream in((tasks + "/" + task + "/schedstat").toStdString());
        unsigned long long ns = 0;
        if (in >> ns) {
            times.threads.insert(task.toStdString());
            times.seconds += static_cast<double>(ns) / 1e9;
        }
    }
    return times;
}

// Processor use of each process over the same ten seconds, in percent of one core: from the
// scheduler's nanoseconds, which a 1 % load measures to its last digit where the kernel's
// 10 ms ticks are only six or seven; from the ticks when a thread came or went meanwhile
// (an ended thread's time is no longer listed by thread).
std::vector<double> CpuPercentOver10s(const std::vector<qint64>& pids) {
    std::vector<double> before;
    std::vector<ThreadTimes> beforeThreads;
    for (qint64 pid : pids) {
        before.push_back(CpuSeconds(pid));
        beforeThreads.push_back(SchedulerSeconds(pid));
    }
    QElapsedTimer span;
    span.start();
    QThread::sleep(10);
    const double seconds = static_cast<double>(span.nsecsElapsed()) / 1e9;
    std::vector<double> percent;
    for (size_t i = 0; i < pids.size(); ++i) {
        const ThreadTimes after = SchedulerSeconds(pids[i]);
        const double used = after.threads == beforeThreads[i].threads ? after.seconds - beforeThreads[i].seconds
                                                                      : CpuSeconds(pids[i]) - before[i];
        percent.push_back(100.0 * used / seconds);
    }
    return percent;
}

// Waits until the window manager has let go of the windows of the processes that ended (with
// thousands of them it works for seconds after the process is gone), so that it does not
// delay the next start.
void WaitForQuietDisplay(MapWatch& watch, int topLevelsBefore) {
    QElapsedTimer span;
    span.start();
    while (watch.TopLevels() > topLevelsBefore && span.elapsed() < 120000) QThread::msleep(100);
    watch.Drain();
}

Run Measure(const Program& program, const QString& contentServer, MapWatch& watch, Stored stored, bool cpu) {
    Run run;
    const int topLevels = watch.TopLevels();
    {
        Instance instance(program, contentServer, watch, stored);
        if (instance.Mapped()) {
            run.mapMs = instance.MapMs();
            run.notesMs = instance.NotesMs();
            QThread::sleep(3);
            run.rssMiB = StatusMiB(instance.Pid(), "VmRSS:");
            run.anonMiB = StatusMiB(instance.Pid(), "RssAnon:");
            run.windows = watch.CountClientWindows();
            if (cpu) run.cpuPercent = CpuPercentOver10s({instance.Pid()})[0];
        }
        instance.Stop();
        run.exitMs = instance.ExitMs();
        run.fetched = instance.Fetched();
    }
    // The X server and the window manager finish with the windows that went before the next
    // start is timed.
    WaitForQuietDisplay(watch, topLevels);
    QThread::sleep(2);
    return run;
}

// Both programs scrolling at the same time, so that whatever else the machine does in those ten
// seconds costs both alike: the processor figure of a lone start varies from start to start far
// more than the two programs differ.
void MeasureTogether(const Program& board, const Program& peer, const QString& contentServer, MapWatch& watch,
                     Run& boardRun, Run& peerRun) {
    const int topLevels = watch.TopLevels();
    {
        Instance b(board, contentServer, watch);
        Instance m(peer, {}, watch);
        if (!b.Mapped() || !m.Mapped()) return;
        QThread::sleep(3);
        const std::vector<double> percent = CpuPercentOver10s({b.Pid(), m.Pid()});
        boardRun.cpuTogether = percent[0];
        peerRun.cpuTogether = percent[1];
    }
    WaitForQuietDisplay(watch, topLevels);
}

double Median(std::vector<double> v);

// Clicks at a window while its notes open, each answered by a turned page seen in the window's
// pixels: the time from the click to the first changed pixel of the page title.
struct Clicks {
    std::vector<double> whileOpening;  // sent before the last note window mapped
    std::vector<double> afterwards;
    int unanswered = 0;
};

// The page title once two looks 200 ms apart agree (the first paint is done).
std::vector<uint8_t> SettledTitle(MapWatch& watch) {
    std::vector<uint8_t> last;
    for (int i = 0; i < 50; ++i) {
        QThread::msleep(200);
        std::vector<uint8_t> now = watch.Grab(kPageTitle.x(), kPageTitle.y(), kPageTitle.width(), kPageTitle.height());
        if (!now.empty() && now == last) return now;
        last = std::move(now);
    }
    return last;
}

// Clicks for `openingMs` after the start (while the note windows open; the median time to the
// last one's map) and a few once they are open. The map events are only drained meanwhile:
// looking each one up would delay seeing the answers.
Clicks MeasureClicks(const Program& program, const QString& contentServer, MapWatch& watch, Stored stored,
                     double openingMs) {
    Clicks clicks;
    const int topLevels = watch.TopLevels();
    Instance instance(program, contentServer, watch, stored, false);
    if (!instance.Mapped()) return clicks;
    std::vector<uint8_t> page = SettledTitle(watch);
    bool turned = false;
    while (instance.SinceStartMs() < openingMs + 180000) {
        const bool opening = instance.SinceStartMs() < openingMs;
        if (!opening && clicks.afterwards.size() >= 6) break;
        const QPoint at = turned ? program.back : program.turn;
        QElapsedTimer clock;
        clock.start();
        // xdotool moves the pointer there and clicks through the XTEST extension, as a hand would.
        QProcess::startDetached("xdotool", {"mousemove", "--window", QString::number(watch.MainWindow()),
                                            QString::number(at.x()), QString::number(at.y()), "click", "1"});
        double answered = -1;
        while (clock.elapsed() < 60000 && answered < 0) {
            watch.Drain();
            const std::vector<uint8_t> now =
                watch.Grab(kPageTitle.x(), kPageTitle.y(), kPageTitle.width(), kPageTitle.height());
            if (!now.empty() && now != page) answered = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            QThread::usleep(1000);
        }
        if (answered < 0) {
            ++clicks.unanswered;
            break;
        }
        (opening ? clicks.whileOpening : clicks.afterwards).push_back(answered);
        turned = !turned;
        // The turned page is painted whole before the next click.
        QThread::msleep(150);
        watch.Drain();
        page = watch.Grab(kPageTitle.x(), kPageTitle.y(), kPageTitle.width(), kPageTitle.height());
    }
    instance.Stop();
    WaitForQuietDisplay(watch, topLevels);
    QThread::sleep(2);
    return clicks;
}

void ReportClicks(const Clicks& board, const Clicks& peer, Stored stored) {
    std::printf("\nclicks answered (page turned in the window's pixels), %d notes, %d birthdays\n%-38s %12s %16s\n",
                stored.notes, stored.birthdays, "", "board", "minimal window");
    auto line = [](const char* what, const std::vector<double>& b, const std::vector<double>& m) {
        auto maxOf = [](const std::vector<double>& v) {
            return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        };
        std::printf("%-38s %5zu clicks %9zu clicks\n", what, b.size(), m.size());
        std::printf("%-38s %8.1f ms %13.1f ms\n", "  median", Median(b), Median(m));
        std::printf("%-38s %8.1f ms %13.1f ms\n", "  longest", maxOf(b), maxOf(m));
        auto over = [](const std::vector<double>& v) {
            return std::count_if(v.begin(), v.end(), [](double ms) { return ms > 100; });
        };
        std::printf("%-38s %5zd clicks %9zd clicks\n", "  answered after more than 100 ms", over(b), over(m));
    };
    line("while the note windows open", board.whileOpening, peer.whileOpening);
    line("once they are all open", board.afterwards, peer.afterwards);
    if (board.unanswered || peer.unanswered)
        std::printf("note: unanswered within a minute: board %d, minimal window %d\n", board.unanswered,
                    peer.unanswered);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Report(const char* title, const std::vector<Run>& boardRuns, const std::vector<Run>& peerRuns, bool cpu,
            bool goals) {
    struct Row {
        const char* what;
        double Run::*field;
        const char* unit;
        double goal;
        bool cpu;
    } rows[] = {{"exec -> window mapped", &Run::mapMs, "ms", 1.1, false},
                {"exec -> last note window mapped", &Run::notesMs, "ms", 0, false},
                {"resident memory 3 s later", &Run::rssMiB, "MiB", 1.1, false},
                {"private memory (RssAnon)", &Run::anonMiB, "MiB", 1.2, false},
                {"X windows", &Run::windows, "", 0, false},
                {"SIGTERM -> process ended", &Run::exitMs, "ms", 0, false},
                {"processor over 10 s, strip scrolling", &Run::cpuPercent, "%", 1.0, true},
                {"the same, both scrolling at once", &Run::cpuTogether, "%", 1.0, true}};
    std::printf("\n%s: medians of %zu fresh starts\n%-38s %12s %16s %7s %6s\n", title, boardRuns.size(), "", "board",
                "minimal window", "ratio", "goal");
    for (const Row& r : rows) {
        if (r.cpu && !cpu) continue;
        std::vector<double> b, m;
        for (const Run& x : boardRuns) b.push_back(x.*r.field);
        for (const Run& x : peerRuns) m.push_back(x.*r.field);
        const double mb = Median(b), mm = Median(m);
        char goal[16] = "";
        if (goals && r.goal > 0) std::snprintf(goal, sizeof goal, "%6.1f", r.goal);
        std::printf("%-38s %8.2f %-3s %12.2f %-3s %7.2f %6s\n", r.what, mb, r.unit, mm, r.unit, mm > 0 ? mb / mm : 0.0,
                    goal);
    }
    for (const Run& x : boardRuns) {
        if (x.mapMs < 0) std::printf("note: a start of the board never mapped its window\n");
        if (x.notesMs < 0) std::printf("note: a start of the board did not map every note window\n");
        if (!x.fetched) std::printf("note: a start of the board fetched no horoscope\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    MapWatch watch;
    if (!watch.Ok()) {
        std::fprintf(stderr, "board_bench needs an X display\n");
        return 2;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    // The board: Horoscope on the home page, then Back on the zodiac wheel.
    const Program board{"board", QString(DESKLY_EXECUTABLE), true, QPoint(317, 172), QPoint(193, 316)};
    const Program peer{"minimal window", dir + "/minimal_board_peer", false, QPoint(317, 172), QPoint(317, 172)};

    QProcess server;
    server.start(DESKLY_CONTENT_SERVER, {"--port", "0", "--content", DESKLY_CONTENT_FOLDER});
    server.waitForReadyRead(5000);
    const QString address = QString::fromUtf8(server.readLine()).trimmed();

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<Stored> cases;
    for (int i = 2; i < argc; ++i) {
        Stored s;
        if (std::sscanf(argv[i], "%d/%d", &s.notes, &s.birthdays) == 2) cases.push_back(s);
    }
    if (cases.empty()) cases = {{0, 0}, {100, 300}, {2000, 1000}};

    Measure(board, address, watch, {}, false);  // warm-up: the file cache and fonts
    Measure(peer, {}, watch, {}, false);
    std::vector<std::vector<Run>> boardRuns(cases.size()), peerRuns(cases.size());
    for (int i = 0; i < runs; ++i) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const bool cpu = cases[c].notes == 0 && cases[c].birthdays == 0;
            boardRuns[c].push_back(Measure(board, address, watch, cases[c], cpu));
            peerRuns[c].push_back(Measure(peer, {}, watch, cases[c], cpu));
            if (cpu) MeasureTogether(board, peer, address, watch, boardRuns[c].back(), peerRuns[c].back());
        }
    }
    // Clicks while the most notes open, once each.
    const auto most = std::max_element(cases.begin(), cases.end(),
                                       [](const Stored& a, const Stored& b) { return a.notes < b.notes; });
    Clicks boardClicks, peerClicks;
    if (most->notes > 0) {
        const std::size_t c = static_cast<std::size_t>(most - cases.begin());
        auto openingMs = [](const std::vector<Run>& measured) {
            std::vector<double> v;
            for (const Run& r : measured) v.push_back(r.notesMs);
            return Median(v);
        };
        boardClicks = MeasureClicks(board, address, watch, *most, openingMs(boardRuns[c]));
        peerClicks = MeasureClicks(peer, {}, watch, *most, openingMs(peerRuns[c]));
    }
    server.terminate();
    server.waitForFinished(5000);

    for (std::size_t c = 0; c < cases.size(); ++c) {
        char title[64];
        std::snprintf(title, sizeof title, "%d notes, %d birthdays", cases[c].notes, cases[c].birthdays);
        const bool empty = cases[c].notes == 0 && cases[c].birthdays == 0;
        Report(title, boardRuns[c], peerRuns[c], empty, empty);
    }
    if (most->notes > 0) ReportClicks(boardClicks, peerClicks, *most);
    // What each stored note and birthday costs the board beyond the empty profile.
    std::size_t emptyCase = cases.size();
    for (std::size_t c = 0; c < cases.size(); ++c)
        if (cases[c].notes == 0 && cases[c].birthdays == 0) emptyCase = c;
    if (emptyCase == cases.size()) return 0;
    auto median = [](const std::vector<Run>& measured, double Run::*field) {
        std::vector<double> v;
        for (const Run& r : measured) v.push_back(r.*field);
        return Median(v);
    };
    std::printf("\nbeside the empty board (board's medians)       map ratio   +private MiB   +X windows\n");
    for (std::size_t c = 0; c < cases.size(); ++c) {
        if (c == emptyCase) continue;
        std::printf("%5d notes, %5d birthdays                    %8.2f %13.2f %12.0f\n", cases[c].notes,
                    cases[c].birthdays, median(boardRuns[c], &Run::mapMs) / median(boardRuns[emptyCase], &Run::mapMs),
                    median(boardRuns[c], &Run::anonMiB) - median(boardRuns[emptyCase], &Run::anonMiB),
                    median(boardRuns[c], &Run::windows) - median(boardRuns[emptyCase], &Run::windows));
    }
    // Two cases with data give the cost of one note and of one birthday (two equations).
    std::vector<std::size_t> data;
    for (std::size_t c = 0; c < cases.size(); ++c)
        if (c != emptyCase) data.push_back(c);
    if (data.size() != 2) return 0;
    const double n1 = cases[data[0]].notes, b1 = cases[data[0]].birthdays;
    const double n2 = cases[data[1]].notes, b2 = cases[data[1]].birthdays;
    const double det = n1 * b2 - n2 * b1;
    if (det == 0) return 0;
    for (auto [what, field, scale] :
         {std::tuple{"private memory, KiB", &Run::anonMiB, 1024.0}, std::tuple{"X windows", &Run::windows, 1.0}}) {
        const double base = median(boardRuns[emptyCase], field);
        const double d1 = (median(boardRuns[data[0]], field) - base) * scale;
        const double d2 = (median(boardRuns[data[1]], field) - base) * scale;
        std::printf("%-30s per note %8.2f   per birthday %8.2f\n", what, (d1 * b2 - d2 * b1) / det,
                    (n1 * d2 - n2 * d1) / det);
    }
    return 0;
}
