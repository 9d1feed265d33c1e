#pragma once
// Every resource of the program: its type, id, file extension and how it is made.
#include "Art.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace resgen {

struct Resource {
    QString type;  // RCDATA, BITMAP, ICON or WAVE
    int id;
    QString ext;
    bool localised;                        // text in the picture: a German variant is written when it differs
    std::function<QByteArray(Lang)> make;  // draws at the current Scale()
    bool sharp = false;                    // a skin picture: drawn at 2× as well
};

std::vector<Resource> Catalogue();

// resources/<type>/<id>[@2x][.de].<ext>
QString ResourceFile(const QString& root, const Resource& r, Lang lang, int scale = 1);

}  // namespace resgen
