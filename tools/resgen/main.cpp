// resgen: draws the program's resources into resources/, or renders previews of them.
//   resgen [--out <resources folder>]
//   resgen --preview <folder> [--resources <resources folder>]
#include "Catalogue.h"
#include "Formats.h"
#include "Preview.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

// Parses arguments, then either renders previews from an existing resources folder or walks the
// catalogue writing each resource at 1× and, for sharp resources, at 2×. Qt runs offscreen, so no
// display is needed. For each scale it sets the global scale before calling make, and writes a
// German file only when the 1× German bytes differ from English. It returns 0 on success, 1 on a
// failed write and 2 on bad arguments.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString resources = QStringLiteral(DESKLY_RESOURCES_DIR);
    QString preview;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // Both flags set the same folder; a flag with no value after it falls through to the usage
        // error.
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
        bool germanDiffers = false;
        for (int scale : {1, 2}) {
            // Scale 1 is always produced; for non-sharp resources any old 2× files are deleted
            // instead.
            const bool wanted = scale == 1 || r.sharp;
            resgen::SetScale(scale);
            const QString path = resgen::ResourceFile(resources, r, resgen::Lang::English, scale);
            const QString germanPath = resgen::ResourceFile(resources, r, resgen::Lang::German, scale);
            if (!wanted) {
                QFile::remove(path);
                QFile::remove(germanPath);
                continue;
            }
            QByteArray english = r.make(resgen::Lang::English);
            if (!resgen::WriteFile(path, english)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            total += english.size();
            // The 2× picture has a German variant exactly when the 1× picture has one, so a
            // German user never gets English words at one density.
            QByteArray german = r.localised ? r.make(resgen::Lang::German) : english;
            // This flag is set only at scale 1, so the 2× pass follows the 1× decision even if its
            // own bytes match.
            if (scale == 1) germanDiffers = german != english;
            if (germanDiffers) {
                if (!resgen::WriteFile(germanPath, german)) return 1;
                total += german.size();
            } else {
                QFile::remove(germanPath);
            }
        }
    }
    // Restores scale 1, since the loop leaves it at 2.
    resgen::SetScale(1);
    std::printf("resources written to %s, %lld bytes\n", qPrintable(resources), total);
    return 0;
}
