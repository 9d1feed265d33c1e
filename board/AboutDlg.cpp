/*
 * Builds the About box as a frameless, fixed-size dialog and paints the title, the maker line and
 * two credit lines over the About picture. The picture is filled with a flat colour when it cannot
 * be loaded. Clicks inside kLogoArea follow the hidden logo link and close the box, clicks
 * anywhere else start a drag through face_, and mouse moves either drag or switch the cursor. Open
 * keeps at most one box per QPointer, raising it instead of making a second one.
 */
#include "board/AboutDlg.h"

#include "app/AppTitle.h"
#include "app/LumoDesklyApp.h"
#include "app/Translator.h"
#include "board/BoardMenu.h"
#include "board/Pictures.h"
#include "platform/TextCodec.h"
#include "platform/ui/DialogUnits.h"
#include "skin/HoverBitmapButton.h"
#include "skin/HyperLink.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QWindow>

namespace board {

CAboutDlg::CAboutDlg(QWidget* parent, const std::string& brandPageUrl) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(platform::ToQString(WithTitle("About %s...")));
    LoadPicture(135, picture_);
    // With no picture the box takes its size from a dialog-unit rectangle, so it still has a real
    // size; with one, the box is exactly the picture's size.
    QSize size = picture_.IsEmpty()
                     ? platform::MapDialogRect(QRect(0, 0, 197, 214), platform::kTemplateBaseUnits).size()
                     : QSize(picture_.GetWidth(), picture_.GetHeight());
    setFixedSize(size);

    regular_.SetFaceName("MS Sans Serif");
    regular_.SetHeight(-12);
    bold_.SetFaceName("MS Sans Serif");
    bold_.SetHeight(-12);
    bold_.SetBold(true);

    // This is called through the class rather than on a link, and before the first link is made.
    skin::CHyperLink::SetColours(4101814, 4101814, 4101814, 4101814);
    makerLink_ = new skin::CHyperLink(this);
    makerLink_->setText(QString::fromLatin1(app::kMakerAddress).remove(QStringLiteral("https://")));
    makerLink_->setFont(regular_.Font());
    makerLink_->setAlignment(Qt::AlignHCenter);
    QRect linkRect = platform::MapDialogRect(QRect(82, 92, 100, 10), platform::kTemplateBaseUnits);
    // Only the top and height come from the dialog-unit rectangle; the link spans the whole box
    // width so that AlignHCenter centres the text across it.
    makerLink_->setGeometry(0, linkRect.y(), width(), linkRect.height());
    makerLink_->SetURL(app::kMakerAddress);

    // An invisible link over the logo: the box opens it when the logo is clicked.
    logoLink_ = new skin::CHyperLink(this);
    logoLink_->SetURL(brandPageUrl);
    // The link stays hidden and is never clicked directly; mousePressEvent calls FollowLink on it
    // when the click falls inside kLogoArea.
    logoLink_->hide();
    // Tracking is needed so that mouseMoveEvent also arrives with no button held, which the cursor
    // change over the logo depends on.
    setMouseTracking(true);

    close_ = new skin::CHoverBitmapButton(this);
    close_->LoadBitmaps(136, 135, 135, 135);
    QRect closeRect = platform::MapDialogRect(QRect(180, 7, 12, 12), platform::kTemplateBaseUnits);
    // The position is in dialog units but the size is a fixed 16 by 16 pixels, matching the
    // button's bitmaps rather than the font.
    close_->setGeometry(closeRect.x(), closeRect.y(), 16, 16);
    connect(close_, &QAbstractButton::clicked, this, &QDialog::accept);
    Translate(this, app::kStoredLanguage);
    // The box's texts are painted: a screen reader hears them as its description.
    app::AddPairUtf8("Close", "Schließen@");
    // The English/German pair is registered just before this Tr call so that the accessible name
    // follows the stored language.
    close_->setAccessibleName(platform::ToQString(app::Tr("Close")));
    setAccessibleDescription(QStringList{
        QString::fromLatin1(kAppTitle), platform::ToQString(app::Tr("Developed by:")) + " " + makerLink_->text(),
        platform::ToQString(app::Tr(kCreditLine1)), platform::ToQString(app::Tr(kCreditLine2))}
                                 .join(QStringLiteral("\n")));
}

// WA_OpaquePaintEvent promises that every pixel is painted, so the fallback fills the whole rect
// when the picture is missing.
void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_.IsEmpty())
        picture_.Draw(&p, 0, 0);
    else
        p.fillRect(rect(), QColor(48, 127, 72));
    p.setPen(QColor(0, 102, 39));
    p.setFont(bold_.Font());
    // The points are pixel positions on the picture; adding the ascent turns each y into the top
    // of the text instead of its baseline.
    p.drawText(QPoint(168, 51 + p.fontMetrics().ascent()), QString::fromLatin1(kAppTitle));
    p.setFont(regular_.Font());
    int ascent = p.fontMetrics().ascent();
    p.drawText(QPoint(123, 135 + ascent), platform::ToQString(app::Tr("Developed by:")));
    p.drawText(QPoint(17, 268 + ascent), platform::ToQString(app::Tr(kCreditLine1)));
    p.drawText(QPoint(17, 283 + ascent), platform::ToQString(app::Tr(kCreditLine2)));
}

void CAboutDlg::mousePressEvent(QMouseEvent* event) {
    // Only the left button acts, so any other press neither follows the link nor starts a drag.
    if (event->button() != Qt::LeftButton) return;
    QPoint pt = event->position().toPoint();
    if (OverLogo(pt)) {
        logoLink_->FollowLink();
        accept();
        return;
    }
    // Anywhere else the box is dragged, once the held button moves the mouse.
    face_.Press(pt);
}

void CAboutDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    // While face_ reports a drag it has handled the move, and the cursor is left unchanged.
    if (face_.Move(event)) return;
    setCursor(OverLogo(pt) ? skin::CHyperLink::GetLinkCursor() : QCursor(Qt::ArrowCursor));
}

void CAboutDlg::mouseReleaseEvent(QMouseEvent*) { face_.Release(); }

void CAboutDlg::Open(QPointer<QDialog>& open, QWidget* parent, const std::string& brandPageUrl) {
    // The QPointer becomes null once a box closed with WA_DeleteOnClose is deleted, so a stale box
    // is never raised.
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* about = new CAboutDlg(parent, brandPageUrl);
    about->setAttribute(Qt::WA_DeleteOnClose);
    open = about;
    // open() shows the box window-modal and returns at once, unlike exec().
    about->open();
}

}  // namespace board
