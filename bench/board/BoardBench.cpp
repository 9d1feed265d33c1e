// Whole-process measurements of the board beside a minimal Qt window, in one run and from
// outside the processes: the time from exec to the map of the program's window, resident and
// private memory three seconds later, and the processor time used over the next ten seconds
// while the news strip scrolls, and that processor time once more with both scrolling at the
// same time. Medians of fresh starts, each on a fresh profile, with a session bus of their own.
// Run it on a display (or a virtual one).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Program {
    const char* name;
    QString path;
    bool board;
};

struct Run {
    double mapMs = -1;
    double rssMiB = 0;
    double anonMiB = 0;
    double cpuPercent = 0;
    double cpuTogether = 0;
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

    // Waits until a window of the process pid is mapped; false at the deadline.
    bool WaitForMap(qint64 pid, const QElapsedTimer& clock, qint64 deadlineMs) {
        while (clock.elapsed() < deadlineMs) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                bool mine = false;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    mine = Holds(reinterpret_cast<xcb_map_notify_event_t*>(e)->window, pid, 3);
                free(e);
                if (mine) return true;
            }
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, 5);
        }
        return false;
    }

private:
    // The window or one inside it (a window manager's frame) belongs to the process.
    bool Holds(xcb_window_t window, qint64 pid, int depth) {
        if (PidOf(window) == pid) return true;
        if (depth == 0) return false;
        auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr);
        bool found = false;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
                found = Holds(children[i], pid, depth - 1);
        }
        free(tree);
        return found;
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
    Instance(const Program& program, const QString& contentServer, MapWatch& watch) {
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
        QElapsedTimer clock;
        clock.start();
        p_.start(exe, {});
        if (p_.waitForStarted(10000) && watch.WaitForMap(p_.processId(), clock, 20000))
            mapMs_ = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    ~Instance() { Stop(); }

    void Stop() {
        if (p_.state() == QProcess::NotRunning && bus_.state() == QProcess::NotRunning) return;
        p_.terminate();
        if (!p_.waitForFinished(10000)) p_.kill();
        p_.waitForFinished(5000);
        bus_.terminate();
        bus_.waitForFinished(5000);
    }

    bool Mapped() const { return mapMs_ >= 0; }
    double MapMs() const { return mapMs_; }
    qint64 Pid() const { return p_.processId(); }
    // The horoscope arrived from the content server.
    bool Fetched() const { return QFile::exists(dir_.path() + "/program/LumoDeskly_Weather"); }

private:
    QTemporaryDir dir_;
    QProcess bus_;
    QProcess p_;
    double mapMs_ = -1;
};

// Processor use of each process over the same ten seconds, in percent of one core.
std::vector<double> CpuPercentOver10s(const std::vector<qint64>& pids) {
    std::vector<double> before;
    for (qint64 pid : pids) before.push_back(CpuSeconds(pid));
    QElapsedTimer span;
    span.start();
    QThread::sleep(10);
    const double seconds = static_cast<double>(span.nsecsElapsed()) / 1e9;
    std::vector<double> percent;
    for (size_t i = 0; i < pids.size(); ++i) percent.push_back(100.0 * (CpuSeconds(pids[i]) - before[i]) / seconds);
    return percent;
}

Run Measure(const Program& program, const QString& contentServer, MapWatch& watch) {
    Run run;
    {
        Instance instance(program, contentServer, watch);
        if (instance.Mapped()) {
            run.mapMs = instance.MapMs();
            QThread::sleep(3);
            run.rssMiB = StatusMiB(instance.Pid(), "VmRSS:");
            run.anonMiB = StatusMiB(instance.Pid(), "RssAnon:");
            run.cpuPercent = CpuPercentOver10s({instance.Pid()})[0];
        }
        instance.Stop();
        run.fetched = instance.Fetched();
    }
    return run;
}

// Both programs scrolling at the same time, so that whatever else the machine does in those ten
// seconds costs both alike: the processor figure of a lone start varies from start to start far
// more than the two programs differ.
void MeasureTogether(const Program& board, const Program& peer, const QString& contentServer, MapWatch& watch,
                     Run& boardRun, Run& peerRun) {
    Instance b(board, contentServer, watch);
    Instance m(peer, {}, watch);
    if (!b.Mapped() || !m.Mapped()) return;
    QThread::sleep(3);
    const std::vector<double> percent = CpuPercentOver10s({b.Pid(), m.Pid()});
    boardRun.cpuTogether = percent[0];
    peerRun.cpuTogether = percent[1];
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
    const Program board{"board", QString(DESKLY_EXECUTABLE), true};
    const Program peer{"minimal window", dir + "/minimal_board_peer", false};

    QProcess server;
    server.start(DESKLY_CONTENT_SERVER, {"--port", "0", "--content", DESKLY_CONTENT_FOLDER});
    server.waitForReadyRead(5000);
    const QString address = QString::fromUtf8(server.readLine()).trimmed();

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<Run> boardRuns, peerRuns;
    Measure(board, address, watch);  // warm-up: the file cache and fonts
    Measure(peer, {}, watch);
    for (int i = 0; i < runs; ++i) {
        boardRuns.push_back(Measure(board, address, watch));
        peerRuns.push_back(Measure(peer, {}, watch));
    }
    for (int i = 0; i < runs; ++i)
        MeasureTogether(board, peer, address, watch, boardRuns[static_cast<size_t>(i)],
                        peerRuns[static_cast<size_t>(i)]);
    server.terminate();
    server.waitForFinished(5000);

    struct Row {
        const char* what;
        double Run::*field;
        const char* unit;
        double goal;
    } rows[] = {{"exec -> window mapped", &Run::mapMs, "ms", 1.3},
                {"resident memory 3 s later", &Run::rssMiB, "MiB", 1.3},
                {"private memory (RssAnon)", &Run::anonMiB, "MiB", 1.5},
                {"processor over 10 s, strip scrolling", &Run::cpuPercent, "%", 1.1},
                {"the same, both scrolling at once", &Run::cpuTogether, "%", 1.1}};
    std::printf("medians of %d fresh starts\n%-38s %12s %16s %7s %6s\n", runs, "", "board", "minimal window", "ratio",
                "goal");
    for (const Row& r : rows) {
        std::vector<double> b, m;
        for (const Run& x : boardRuns) b.push_back(x.*r.field);
        for (const Run& x : peerRuns) m.push_back(x.*r.field);
        const double mb = Median(b), mm = Median(m);
        std::printf("%-38s %8.2f %-3s %12.2f %-3s %7.2f %6.1f\n", r.what, mb, r.unit, mm, r.unit,
                    mm > 0 ? mb / mm : 0.0, r.goal);
    }
    for (const Run& x : boardRuns) {
        if (x.mapMs < 0) std::printf("note: a start of the board never mapped its window\n");
        if (!x.fetched) std::printf("note: a start of the board fetched no horoscope\n");
    }
    return 0;
}
