// The real program used with the keyboard alone: a note written, a birthday added and a
// horoscope read without touching the mouse.
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <cstdlib>

namespace {

using testenv::RunTool;

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    }
    void TearDown() override {
        if (board_.state() == QProcess::NotRunning) return;
        board_.terminate();
        board_.waitForFinished(15000);
    }
    void Start(const std::string& server = {}) {
        if (server.empty())
            inst_.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
        else
            inst_.SetProfileString("CLumoDesklyDlg", "strContentServer", server);
        inst_.Start(board_, inst_.Environment("en_US.UTF-8", ""));
        place_ = testenv::WaitForDrawnWindow("^Lumo Deskly 1.0$", &id_);
        ASSERT_FALSE(place_.isEmpty());
        // The pointer stays off the board: nothing here is done with the mouse.
        RunTool("xdotool", {"mousemove", "1279", "1023"});
        RunTool("xdotool", {"windowactivate", "--sync", id_});
        face_ = Face();
    }
    QImage Face() const { return testenv::Screenshot().copy(place_); }
    // Presses keys (xdotool names) one after the other, on the window that has the keyboard,
    // as a keyboard does. (Sent to a named window, a key whose press hides that window had
    // its release sent to the window alone: the display kept the key down and repeated it
    // into the next test's board.)
    void Keys(const QStringList& keys) {
        for (const QString& k : keys) RunTool("xdotool", {"key", k});
    }
    void Type(const QString& text) { RunTool("xdotool", {"type", "--delay", "20", text}); }
    // Keys that turn the page: true once the board shows another page. The keys before the
    // last one only move the focus, whose ring changes a few pixels while the keys are still
    // on their way: a new page changes most of the board above the news strip.
    bool KeysTurnThePage(const QStringList& keys) {
        const QImage before = Face();
        Keys(keys);
        const bool turned = testenv::WaitUntil([&] {
            face_ = Face();
            return ChangedPixels(before, face_) > kPageTurn;
        });
        return turned;
    }
    // Pixels that differ between two faces above the news strip, which moves on its own.
    static int ChangedPixels(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return a.width() * kAboveStrip;
        int changed = 0;
        for (int y = 0; y < kAboveStrip && y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) changed += a.pixel(x, y) != b.pixel(x, y);
        return changed;
    }
    static constexpr int kAboveStrip = 350;
    static constexpr int kPageTurn = 517 * kAboveStrip / 10;
    QString DataFile(const char* name) const {
        QFile f(QString::fromStdString(inst_.ProgramFolder()) + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    testenv::Installation inst_{DESKLY_EXECUTABLE};
    QProcess board_;
    QString id_;
    QRect place_;
    QImage face_;
};

// Home's stops in reading order: the logo's web link, Minimize, About, Horoscope, Notes,
// Birthdays, Puzzle, Tell a friend.
TEST_F(Keyboard, WriteANote) {
    Start();
    ASSERT_TRUE(KeysTurnThePage({"Tab", "Tab", "Tab", "Tab", "Tab", "Return"}));  // Notes
    // The note page gives its text field the focus.
    Type("Call Bob at 5");
    // The field, then Back, then Save note.
    ASSERT_TRUE(KeysTurnThePage({"Tab", "Tab", "space"}));
    EXPECT_FALSE(testenv::WaitForWindow("NID:").isEmpty()) << "the note went onto the desktop";
    EXPECT_TRUE(testenv::WaitUntil([&] { return DataFile("LumoDeskly_Notes").contains("Call Bob at 5"); }, 15000));
}

TEST_F(Keyboard, AddABirthday) {
    Start();
    ASSERT_TRUE(KeysTurnThePage({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"}));  // Birthdays
    // The list has the focus; below it the line that adds a birthday.
    ASSERT_TRUE(KeysTurnThePage({"Tab", "Return"}));
    // The name field has the focus, the comment follows, then day, month, year.
    Type("Anna");
    Keys({"Tab"});
    Type("Flowers");
    Keys({"Tab", "Down", "Down", "Tab", "Down", "Tab"});  // the 3rd of February
    Type("1990");
    // Then the reminder, Back and Save.
    ASSERT_TRUE(KeysTurnThePage({"Tab", "Tab", "Tab", "Return"}));
    EXPECT_TRUE(testenv::WaitUntil([&] { return DataFile("LumoDeskly_Timer").contains("Anna"); }, 15000));
    const QString stored = DataFile("LumoDeskly_Timer");
    EXPECT_TRUE(stored.contains("date=\"02/03/1990\"")) << stored.toStdString();
    // Escape goes back from the list to the home page.
    EXPECT_TRUE(KeysTurnThePage({"Escape"}));
}

TEST_F(Keyboard, ReadAHoroscope) {
    testenv::ContentServerProcess server;
    Start(server.Address());
    ASSERT_TRUE(testenv::WaitForFile(inst_.ProgramFolder() + "LumoDeskly_Weather", 20));
    ASSERT_TRUE(KeysTurnThePage({"Tab", "Tab", "Tab", "Tab", "Return"}));  // Horoscope
    // The wheel gives its first sign the focus.
    ASSERT_TRUE(KeysTurnThePage({"Return"}));
    // The sign's text is drawn in white over the page's dark panel.
    int white = 0;
    const QRect text(156, 189, 431 - 156, 300 - 189);
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) {
            const QColor c = face_.pixelColor(x, y);
            white += c.red() > 225 && c.green() > 225 && c.blue() > 225;
        }
    EXPECT_GT(white, 400);
    // Escape: back to the wheel, and again to the home page.
    EXPECT_TRUE(KeysTurnThePage({"Escape"}));
    EXPECT_TRUE(KeysTurnThePage({"Escape"}));
}

TEST_F(Keyboard, TheMenuKeyOpensTheBoardsMenuAndArrowsChooseFromIt) {
    Start();
    for (const QString& opener : {QString("Menu"), QString("shift+F10")}) {
        SCOPED_TRACE(opener.toStdString());
        Keys({opener});
        ASSERT_TRUE(testenv::WaitUntil([] { return !testenv::MenuWindow().isEmpty(); }));
        Keys({"Escape"});
        ASSERT_TRUE(testenv::WaitUntil([] { return testenv::MenuWindow().isEmpty(); }));
    }
    // Down: "Exit", Down: "Minimize"; Enter hides the board to the tray.
    Keys({"Menu"});
    ASSERT_TRUE(testenv::WaitUntil([] { return !testenv::MenuWindow().isEmpty(); }));
    Keys({"Down", "Down", "Return"});
    EXPECT_TRUE(testenv::WaitUntil([] { return !testenv::WindowVisible("^Lumo Deskly 1.0$"); }));
    EXPECT_EQ(board_.state(), QProcess::Running);
}

}  // namespace
