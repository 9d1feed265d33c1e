/*
 * A fixed-size green dialog with one centred label that shows the application title, drawn in the
 * application font at 28 pixels.
 */
#include "app/BoardPlaceholder.h"

#include "app/AppTitle.h"
#include "app/LumoDesklyApp.h"

#include <QLabel>
#include <QVBoxLayout>

namespace app {

BoardPlaceholder::BoardPlaceholder() {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setFixedSize(517, 407);
    setStyleSheet(QStringLiteral("background-color: rgb(48,127,72); color: rgb(250,250,250);"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromLatin1(kAppTitle), this);
    label->setAlignment(Qt::AlignCenter);
    // A copy, so resizing it leaves the application font unchanged.
    QFont f = ApplicationFont();
    f.setPixelSize(28);
    label->setFont(f);
    layout->addWidget(label);
}

}  // namespace app
