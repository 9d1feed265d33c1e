/*
 * Checks the About box: a fixed 299 by 348 picture with a 16 by 16 close button inside it and a
 * link to its maker. Clicking the logo area hands the brand page to the shell opener and closes
 * the box, while a click elsewhere only drags it. Its painted texts are read out to screen readers
 * as the dialog's accessible description, and its title and credit lines follow the user's
 * language and still fit the box. FakeShell swaps the platform's shell opener for a recording fake
 * so no browser is started.
 */
#include "board/AboutDlg.h"

#include "app/LogFont.h"
#include "app/Translator.h"
#include "platform/TextCodec.h"
#include "tests/support/TestEnv.h"

#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeShellOpen.h"
#include "skin/HoverBitmapButton.h"
#include "skin/HyperLink.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <memory>

using board::CAboutDlg;

namespace {

// Installs the fake for its own lifetime and removes it on destruction, so a later test does not
// record into it.
struct FakeShell {
    std::shared_ptr<platform::FakeShellOpen> shell = std::make_shared<platform::FakeShellOpen>();
    FakeShell() { platform::SetShellOpener(shell); }
    ~FakeShell() { platform::SetShellOpener(nullptr); }
    // Copies the list under the fake's mutex, because the open may be recorded while the test is
    // polling.
    std::vector<std::string> Opened() {
        std::lock_guard lock(shell->mutex);
        return shell->opened;
    }
};

}  // namespace

TEST(AboutBox, HasThePictureSizeTheCloseButtonAndTheMakerLink) {
    CAboutDlg about(nullptr, "http://content.lumo-deskly.example/index.html");
    EXPECT_EQ(about.size(), QSize(299, 348));
    ASSERT_NE(about.CloseButton(), nullptr);
    EXPECT_EQ(about.CloseButton()->size(), QSize(16, 16));
    EXPECT_TRUE(QRect(0, 0, 299, 348).contains(about.CloseButton()->geometry()));
    EXPECT_EQ(about.MakerLink()->GetURL(), "https://www.nerovia.example");
    about.show();
    QTest::mouseClick(about.CloseButton(), Qt::LeftButton);
    // The close button accepts the box rather than rejecting it, as the result checked next shows.
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// A screen reader hears the box's painted texts and its close button by name.
TEST(AboutBox, ItsPaintedTextsAndItsCloseButtonAreReadOut) {
    CAboutDlg about(nullptr, "http://content.lumo-deskly.example/index.html");
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&about);
    ASSERT_NE(box, nullptr);
    const QString description = box->text(QAccessible::Description);
    for (const char* painted :
         {"Lumo Deskly 1.0", "Developed by: www.nerovia.example", CAboutDlg::kCreditLine1, CAboutDlg::kCreditLine2})
        EXPECT_TRUE(description.contains(QString::fromUtf8(painted))) << painted;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(about.CloseButton())->text(QAccessible::Name), "Close");
}

TEST(AboutBox, ClickOnTheLogoOpensTheBrandPageAndCloses) {
    FakeShell fake;
    CAboutDlg about(nullptr, "http://content.lumo-deskly.example/index.html");
    about.show();
    // This point lies in the area the box treats as its logo, unlike the point used in the drag
    // test.
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_FALSE(about.isVisible());
    // The open arrives after the click returns, so the test waits for it instead of checking at
    // once.
    ASSERT_TRUE(testenv::WaitUntil([&] { return !fake.Opened().empty(); }));
    EXPECT_EQ(fake.Opened(), std::vector<std::string>{"http://content.lumo-deskly.example/index.html"});
}

TEST(AboutBox, ClickElsewhereDragsWithoutOpeningAnything) {
    FakeShell fake;
    CAboutDlg about(nullptr, "http://content.lumo-deskly.example/index.html");
    about.show();
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(150, 250));
    EXPECT_TRUE(about.isVisible());
    // Runs any queued work first, so an open still pending would be seen before the emptiness
    // check.
    QApplication::processEvents();
    EXPECT_TRUE(fake.Opened().empty());
}

TEST(AboutBox, TitleCarriesTheApplicationTitleInEitherLanguage) {
    // The title's pair must be registered before the box is built, because the box translates its
    // title when it is constructed.
    app::RegisterCommonPairs();
    {
        // The inner block destroys the English box before the user turns German.
        CAboutDlg about(nullptr, "http://content.lumo-deskly.example/index.html");
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About Lumo Deskly 1.0..."));
    }
    testenv::GermanUser german;
    CAboutDlg about(nullptr, "http://content.lumo-deskly.example/index.html");
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Info \u00FCber Lumo Deskly 1.0..."));
}

TEST(AboutBox, CreditLinesSpeakTheUsersLanguageAndFitTheBox) {
    app::RegisterCommonPairs();
    // The lines are measured in a 12-pixel MS Sans Serif font, whatever font the system would pick
    // by default.
    app::CLogFont regular;
    regular.SetFaceName("MS Sans Serif");
    regular.SetHeight(-12);
    const QFontMetrics metrics(regular.Font());
    // Tr follows the user language, so the English lines must be taken before GermanUser switches
    // it.
    const std::string english[] = {app::Tr(CAboutDlg::kCreditLine1), app::Tr(CAboutDlg::kCreditLine2)};
    testenv::GermanUser german;
    const std::string deutsch[] = {app::Tr(CAboutDlg::kCreditLine1), app::Tr(CAboutDlg::kCreditLine2)};
    for (int i = 0; i < 2; ++i) {
        // A German line equal to its English one would show that no pair was found.
        EXPECT_NE(deutsch[i], english[i]);
        for (const std::string& line : {english[i], deutsch[i]})
            EXPECT_LE(metrics.horizontalAdvance(platform::ToQString(line)), 299 - 2 * 17) << line;
    }
}
