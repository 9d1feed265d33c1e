// resgen: draws the program's resources into resources/, or renders previews of them.
//   resgen [--out <resources folder>]
//   resgen --preview <folder> [--resources <resources folder>]
#include "Catalogue.h"
#include "Formats.h"
#include "Preview.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString resources = QStringLiteral(DESKLY_RESOURCES_DIR);
    QString preview;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if ((args[i] == "--out" || args[i] == "--resources") && i + 1 < args.size()) {
            resources = args[++i];
        } else if (args[i] == "--preview" && i + 1 < args.size()) {
            preview = args[++i];
        } else {
            std::fprintf(stderr, "usage: resgen [--out <dir>] | --preview <dir> [--resources <dir>]\n");
            return 2;
        }
    }
    if (!preview.isEmpty()) return resgen::RenderPreview(resources, preview) ? 0 : 1;

    qint64 total = 0;
    for (const resgen::Resource& r : resgen::Catalogue()) {
        QByteArray english = r.make(resgen::Lang::English);
        QString path = resgen::ResourceFile(resources, r, resgen::Lang::English);
        if (!resgen::WriteFile(path, english)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        total += english.size();
        QString germanPath = resgen::ResourceFile(resources, r, resgen::Lang::German);
        QByteArray german = r.localised ? r.make(resgen::Lang::German) : english;
        if (german != english) {
            if (!resgen::WriteFile(germanPath, german)) return 1;
            total += german.size();
        } else {
            QFile::remove(germanPath);
        }
    }
    std::printf("resources written to %s, %lld bytes\n", qPrintable(resources), total);
    return 0;
}
