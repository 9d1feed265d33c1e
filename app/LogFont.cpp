/*
 * Rebuilds a QFont from the stored LOGFONT-style fields after every change. Each setter stores one
 * field, calls Create and returns the previous value where it has one, so several setters in a row
 * rebuild the font several times.
 */
#include "app/LogFont.h"

#include <QStringList>

namespace app {

CLogFont::CLogFont() { Create(); }

void CLogFont::Create() {
    QFont f;
    // The classic Windows faces are rarely installed here: ask for the same kind of face.
    if (fields_.faceName == "MS Sans Serif" || fields_.faceName == "Tahoma" || fields_.faceName == "Arial") {
        f.setFamilies(QStringList{QString::fromStdString(fields_.faceName), QStringLiteral("DejaVu Sans"),
                                  QStringLiteral("Sans Serif")});
        f.setStyleHint(QFont::SansSerif);
    } else {
        f.setFamily(QString::fromStdString(fields_.faceName));
        // Only the high nibble counts: the default 18 (0x12) gives 0x10, so the default face is
        // hinted as serif.
        f.setStyleHint((fields_.pitchAndFamily & 0xF0) == 0x10 ? QFont::Serif : QFont::AnyStyle);
    }
    // The sign is dropped, so the default -12 becomes 12 pixels. A height of zero keeps Qt's
    // default size.
    int h = fields_.height < 0 ? -fields_.height : fields_.height;
    if (h > 0) f.setPixelSize(h);
    // A weight of 0 is treated as 400. Every other value passes to Qt unchanged.
    f.setWeight(static_cast<QFont::Weight>(fields_.weight == 0 ? 400 : fields_.weight));
    f.setItalic(fields_.italic != 0);
    f.setUnderline(fields_.underline != 0);
    f.setStrikeOut(fields_.strikeOut != 0);
    // Only quality 4, the default, asks for antialiasing.
    f.setStyleStrategy(fields_.quality == 4 ? QFont::PreferAntialias : QFont::PreferDefault);
    font_ = f;
}

int CLogFont::SetHeight(int height) {
    int old = fields_.height;
    fields_.height = height;
    Create();
    return old;
}

int CLogFont::SetWeight(int weight) {
    int old = fields_.weight;
    fields_.weight = weight;
    Create();
    return old;
}

void CLogFont::SetFaceName(const std::string& face) {
    fields_.faceName = face;
    Create();
}

unsigned char CLogFont::SetUnderline(unsigned char underline) {
    unsigned char old = fields_.underline;
    fields_.underline = underline;
    Create();
    return old;
}

bool CLogFont::SetBold(bool bold) {
    int old = SetWeight(bold ? 700 : 400);
    // For example, a previous weight of 400 gives false and 700 gives true.
    return old >= 500;
}

}  // namespace app
