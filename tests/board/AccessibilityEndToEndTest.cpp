// The real program read by assistive technology: its accessibility tree over AT-SPI on a
// private session bus, in English and German, and a hotspot's action turning the page.
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <set>

namespace {

using testenv::RunTool;

struct Node {
    int depth = 0;
    QString role, name, states, text, actions;
    bool Showing() const { return states.split(',').contains("showing"); }
};

QString Script() { return QStringLiteral(DESKLY_SOURCE_DIR "/tests/support/accessibility.py"); }

QString Unescape(QString s) {
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<Node> Tree(qint64 pid) {
    const QString out = RunTool("/usr/bin/python3", {Script(), "tree", QString::number(pid)}, 30000);
    std::vector<Node> nodes;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() < 6) continue;
        nodes.push_back({f[0].toInt(), f[1], Unescape(f[2]), f[3], Unescape(f[4]), f[5]});
    }
    return nodes;
}

// The names of the showing push buttons that can be pressed.
std::set<QString> Buttons(const std::vector<Node>& tree) {
    std::set<QString> names;
    for (const Node& n : tree)
        if (n.role == "push button" && n.Showing() && n.actions.contains("Press")) names.insert(n.name);
    return names;
}

bool Press(qint64 pid, const QString& name) {
    QProcess p;
    p.start("/usr/bin/python3", {Script(), "press", QString::number(pid), name});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

struct Page {
    const char* pressed;  // the button pressed to come here (English, German)
    const char* pressedDe;
    std::vector<const char*> english;  // buttons on the page
    std::vector<const char*> german;
};

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus";
        ASSERT_EQ(QProcess::execute("/usr/bin/python3", {Script(), "enable"}), 0) << "the accessibility bus";
        inst_.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    }
    void TearDown() override {
        if (board_.state() == QProcess::NotRunning) return;
        board_.terminate();
        board_.waitForFinished(15000);
    }
    void Start(const char* lang) {
        inst_.Start(board_, inst_.Environment(lang, ""));
        ASSERT_FALSE(testenv::WaitForWindow("^Lumo Deskly 1.0$").isEmpty());
    }
    // Waits until the tree shows every one of the names as a button; the last tree read.
    bool WaitForButtons(const std::vector<const char*>& names, std::vector<Node>* last = nullptr) {
        std::vector<Node> tree;
        const bool all = testenv::WaitUntil(
            [&] {
                tree = Tree(board_.processId());
                const std::set<QString> shown = Buttons(tree);
                for (const char* n : names)
                    if (!shown.count(QString::fromUtf8(n))) return false;
                return true;
            },
            30000);
        if (last) *last = tree;
        if (!all) {
            for (const QString& n : Buttons(tree)) ADD_FAILURE() << "shown: " << n.toStdString();
        }
        return all;
    }

    testenv::Installation inst_{DESKLY_EXECUTABLE};
    QProcess board_;
};

const std::vector<Page>& Pages() {
    static const std::vector<Page> pages = {
        {nullptr,
         nullptr,
         {"Lumo Deskly 1.0 on the web", "Minimize", "About", "Horoscope", "Notes", "Birthdays", "Puzzle",
          "Tell a friend"},
         {"Lumo Deskly 1.0 im Netz", "Minimieren", "Info", "Horoskop", "Notizen", "Geburtstage", "Puzzle",
          "Weiterempfehlen"}},
        {"Horoscope",
         "Horoskop",
         {"Back", "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio", "Sagittarius", "Capricorn",
          "Aquarius", "Pisces", "Minimize", "About"},
         {"Zurück", "Widder", "Stier", "Zwillinge", "Krebs", "Löwe", "Jungfrau", "Waage", "Skorpion", "Schütze",
          "Steinbock", "Wassermann", "Fische", "Minimieren", "Info"}},
        {"Aries", "Widder", {"Menu", "Back"}, {"Menü", "Zurück"}},
        {"Menu", "Menü", {"Horoscope", "Notes"}, {"Horoskop", "Notizen"}},
        {"Notes", "Notizen", {"Back", "Save note"}, {"Zurück", "Notiz speichern"}},
        {"Back", "Zurück", {"Birthdays", "Puzzle"}, {"Geburtstage", "Puzzle"}},
        {"Birthdays",
         "Geburtstage",
         {"Back", "Edit", "Delete birthday", "New birthday"},
         {"Zurück", "Bearbeiten", "Geburtstag löschen", "Neuer Geburtstag"}},
        {"New birthday", "Neuer Geburtstag", {"Back", "Save"}, {"Zurück", "Speichern"}},
        {"Back", "Zurück", {"Edit", "New birthday"}, {"Bearbeiten", "Neuer Geburtstag"}},
    };
    return pages;
}

TEST_F(Accessibility, EveryPageListsItsHotspotsByNameAndTheirActionTurnsThePage) {
    for (const char* lang : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(lang);
        const bool german = QByteArray(lang).startsWith("de");
        Start(lang);
        for (const Page& page : Pages()) {
            if (page.pressed) {
                const char* name = german ? page.pressedDe : page.pressed;
                SCOPED_TRACE(name);
                ASSERT_TRUE(Press(board_.processId(), QString::fromUtf8(name)));
            }
            ASSERT_TRUE(WaitForButtons(german ? page.german : page.english));
        }
        // The edit and delete buttons of the list are there but unavailable without a selection.
        for (const Node& n : Tree(board_.processId())) {
            if (n.name == QString::fromUtf8(german ? "Geburtstag löschen" : "Delete birthday")) {
                EXPECT_FALSE(n.states.split(',').contains("enabled"));
            }
        }
        TearDown();
    }
}

TEST_F(Accessibility, ANotesTextCanBeReadAndItsWindowIsNamed) {
    const QString text = QString::fromUtf8("Blumen für Anna kaufen");
    QFile notes(QString::fromStdString(inst_.ProgramFolder() + "LumoDeskly_Notes"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE><ENTRY _id_=\"1\" date=\"1/2/2026\" text=\"");
    notes.write(text.toLatin1());
    notes.write("\" wndX=\"120\" wndY=\"120\"/></DATABASE>");
    notes.close();
    Start("de_DE.UTF-8");
    std::vector<Node> tree;
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            tree = Tree(board_.processId());
            for (const Node& n : tree)
                if (n.role == "text" && n.text == text && n.states.split(',').contains("editable")) return true;
            return false;
        },
        30000));
    // The note's window is named for what it is.
    bool named = false;
    for (const Node& n : tree) named = named || (n.depth == 1 && n.name == QString::fromUtf8("Notiz"));
    EXPECT_TRUE(named);
}

}  // namespace
