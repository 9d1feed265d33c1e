// Whole-process measurements of the board beside a minimal Qt window in the same run:
// the time from start to the first paint, and the processor time used while the news
// strip scrolls for ten seconds. Run it on a display (or a virtual one).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Program {
    const char* name;
    QString path;
};

QProcessEnvironment Isolated(const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* sub : {"config", "data", "cache", "runtime"}) QDir(dir.path()).mkpath(sub);
    QFile::setPermissions(dir.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.insert("XDG_CACHE_HOME", dir.path() + "/cache");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/runtime");
    env.insert("LUMODESKLY_REPORT_FIRST_PAINT", "1");
    return env;
}

// A copy of the program in its own folder with an isolated profile; the process is set up to run it.
QString Install(const Program& program, const QString& contentServer, const QTemporaryDir& dir, QProcess& p) {
    QDir(dir.path()).mkpath("program");
    QString exe = dir.path() + "/program/" + QFileInfo(program.path).fileName();
    QFile::copy(program.path, exe);
    if (!contentServer.isEmpty()) {
        QSettings s(dir.path() + "/config/Nerovia/LumoDeskly.conf", QSettings::IniFormat);
        s.setValue("CLumoDesklyDlg/strContentServer", contentServer);
    }
    p.setProcessEnvironment(Isolated(dir));
    return exe;
}

// Milliseconds from start until the program reports its first paint.
double StartupMs(const Program& program, const QString& contentServer) {
    QTemporaryDir dir;
    QProcess p;
    QString exe = Install(program, contentServer, dir, p);
    QElapsedTimer t;
    t.start();
    p.setReadChannel(QProcess::StandardError);
    p.start(exe, {});
    double ms = -1;
    while (t.elapsed() < 20000 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        if (p.readAllStandardError().contains("first-paint")) {
            ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            break;
        }
    }
    p.terminate();
    p.waitForFinished(10000);
    return ms;
}

double CpuSeconds(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor seconds used over ten seconds of scrolling, after three seconds to settle.
double ScrollingCpu(const Program& program, const QString& contentServer) {
    QTemporaryDir dir;
    QProcess p;
    QString exe = Install(program, contentServer, dir, p);
    p.start(exe, {});
    p.waitForStarted();
    QThread::sleep(3);
    double before = CpuSeconds(p.processId());
    QThread::sleep(10);
    double used = CpuSeconds(p.processId()) - before;
    p.terminate();
    p.waitForFinished(10000);
    return used;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString dir = QCoreApplication::applicationDirPath();
    Program board{"LumoDeskly", QString(DESKLY_EXECUTABLE)};
    Program peer{"minimal Qt window", dir + "/minimal_board_peer"};

    QProcess server;
    server.start(DESKLY_CONTENT_SERVER, {"--port", "0", "--content", DESKLY_CONTENT_FOLDER});
    server.waitForReadyRead(5000);
    QString address = QString::fromUtf8(server.readLine()).trimmed();

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> boardStart, peerStart;
    for (int i = 0; i < runs; ++i) {
        boardStart.push_back(StartupMs(board, address));
        peerStart.push_back(StartupMs(peer, {}));
    }
    double boardCpu = ScrollingCpu(board, address);
    double peerCpu = ScrollingCpu(peer, {});
    server.terminate();
    server.waitForFinished(5000);

    double bs = Median(boardStart), ps = Median(peerStart);
    std::printf("start-up to first paint (median of %d): board %.1f ms, peer %.1f ms, ratio %.2f\n", runs, bs, ps,
                ps > 0 ? bs / ps : 0.0);
    std::printf("processor time over 10 s of scrolling: board %.3f s, peer %.3f s, ratio %.2f\n", boardCpu, peerCpu,
                peerCpu > 0 ? boardCpu / peerCpu : 0.0);
    return 0;
}
