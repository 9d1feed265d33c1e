#pragma once
// Outside judges of an archive: Python's zipfile and unzip.
#include <QProcess>
#include <QStringList>
#include <string>

namespace ziptest {

struct Tool {
    int exitCode = -1;
    std::string output;
};

inline Tool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Tool t;
    if (!p.waitForFinished(120000)) return t;
    t.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    t.output = p.readAll().toStdString();
    return t;
}

// Python opens the archive, checks every CRC, and unpacks it into `folder`. The output
// lists the entries as "name method size".
inline Tool PythonUnpack(const std::string& archive, const std::string& folder) {
    const char* script = "import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "bad = z.testzip()\n"
                         "if bad is not None: sys.exit('bad entry ' + bad)\n"
                         "for i in z.infolist(): print(i.filename, i.compress_type, i.file_size)\n"
                         "z.extractall(sys.argv[2])\n";
    return Run("python3", {"-c", script, QString::fromStdString(archive), QString::fromStdString(folder)});
}

// Python's view of every entry, one line each in directory order:
// "name method size mode YYYY-MM-DD hh:mm:ss", the mode in octal.
inline Tool PythonListing(const std::string& archive) {
    const char* script = "import sys, zipfile\n"
                         "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                         "    print(i.filename, i.compress_type, i.file_size, '%o' % (i.external_attr >> 16),\n"
                         "          '%04d-%02d-%02d %02d:%02d:%02d' % i.date_time)\n";
    return Run("python3", {"-c", script, QString::fromStdString(archive)});
}

inline Tool UnzipTest(const std::string& archive) { return Run("unzip", {"-t", QString::fromStdString(archive)}); }

}  // namespace ziptest
