#pragma once
// The About box: the About picture, the program's title, who made it, a link to the maker
// and an invisible link over the logo to the brand's page. Dragged by any other point.
#include "app/LogFont.h"
#include "app/Translatable.h"
#include "image/PLDIBSection.h"
#include "skin/FaceDrag.h"

#include <QDialog>
#include <QPointer>
#include <string>

namespace skin {
class CHyperLink;
class CHoverBitmapButton;
}  // namespace skin

namespace board {

class CAboutDlg : public QDialog, public app::CTranslatable {
public:
    explicit CAboutDlg(QWidget* parent, const std::string& brandPageUrl);
    // Opens the box without a nested loop, or raises the one `open` holds; it goes with
    // deleteLater when closed.
    static void Open(QPointer<QDialog>& open, QWidget* parent, const std::string& brandPageUrl);

    static constexpr QRect kLogoArea{0, 0, 144, 92};
    static constexpr const char* kCreditLine1 = "Made by the Nerovia desktop team";
    static constexpr const char* kCreditLine2 = "Pictures and sounds made in-house";

    skin::CHyperLink* MakerLink() const { return makerLink_; }
    skin::CHoverBitmapButton* CloseButton() const { return close_; }
    static bool OverLogo(const QPoint& p) { return kLogoArea.contains(p); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PLDIBSection picture_;
    app::CLogFont bold_;
    app::CLogFont regular_;
    skin::CHyperLink* makerLink_ = nullptr;
    skin::CHyperLink* logoLink_ = nullptr;
    skin::CHoverBitmapButton* close_ = nullptr;
    skin::FaceDrag face_{this};
};

}  // namespace board
