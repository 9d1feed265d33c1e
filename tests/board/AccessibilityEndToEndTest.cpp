// The real program read by assistive technology: its accessibility tree over AT-SPI on a
// private session bus, in English and German, and a hotspot's action turning the page.
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>
#include <functional>
#include <set>

namespace {

using testenv::RunTool;

struct Node {
    int depth = 0;
    QString role, name, states, text, actions, labelledBy, description;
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
        nodes.push_back({f[0].toInt(), f[1], Unescape(f[2]), f[3], Unescape(f[4]), f[5], Unescape(f.value(6)),
                         Unescape(f.value(7))});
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

// Presses the showing button of that name, in the top-level window of that name if one is given.
bool Press(qint64 pid, const QString& name, const QString& window = {}) {
    QProcess p;
    QStringList args{Script(), "press", QString::number(pid), name};
    if (!window.isEmpty()) args << window;
    p.start("/usr/bin/python3", args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The nodes below the first top-level window of the given role and name, that window
// included; empty when there is none.
std::vector<Node> Window(const std::vector<Node>& tree, const QString& role, const QString& name) {
    std::vector<Node> out;
    for (const Node& n : tree) {
        if (!out.empty() && n.depth <= 1) break;
        if (!out.empty() || (n.depth == 1 && n.role == role && n.name == name && n.Showing())) out.push_back(n);
    }
    return out;
}

// The names of the nodes of a role.
QStringList Named(const std::vector<Node>& nodes, const QString& role) {
    QStringList names;
    for (const Node& n : nodes)
        if (n.role == role) names << n.name;
    return names;
}

// The cells of the table of that name, row by row.
std::vector<Node> Cells(const std::vector<Node>& tree, const QString& table) {
    std::vector<Node> out;
    int tableDepth = -1;
    for (const Node& n : tree) {
        if (tableDepth >= 0 && n.depth <= tableDepth) break;
        if (tableDepth >= 0 && n.depth == tableDepth + 1) out.push_back(n);
        if (n.role == "table" && n.name == table) tableDepth = n.depth;
    }
    return out;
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
    // One stored note with `text`, in the notes file's own encoding, before the start.
    void StoreNote(const QString& text) {
        QFile notes(QString::fromStdString(inst_.ProgramFolder() + "LumoDeskly_Notes"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE><ENTRY _id_=\"1\" date=\"1/2/2026\" text=\"");
        notes.write(text.toLatin1());
        notes.write("\" wndX=\"120\" wndY=\"120\"/></DATABASE>");
    }
    void Start(const char* lang) {
        inst_.Start(board_, inst_.Environment(lang, ""));
        ASSERT_FALSE(testenv::WaitForWindow("^Lumo Deskly 1.0$").isEmpty());
    }
    // Waits until the tree holds what `seen` looks for; the last tree read.
    std::vector<Node> WaitForTree(const std::function<bool(const std::vector<Node>&)>& seen, int timeoutMs = 30000) {
        std::vector<Node> tree;
        testenv::WaitUntil(
            [&] {
                tree = Tree(board_.processId());
                return seen(tree);
            },
            timeoutMs);
        return tree;
    }
    // Waits for a top-level window of the role and name; its nodes.
    std::vector<Node> WaitForWindow(const QString& role, const QString& name) {
        return Window(WaitForTree([&](const std::vector<Node>& t) { return !Window(t, role, name).empty(); }), role,
                      name);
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
    StoreNote(text);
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

// The puzzle's play area is a table named in the user's language; its tiles are its cells,
// each named by its row and column and whether it is in place. Start, pressed through its
// action, scrambles them.
TEST_F(Accessibility, ThePuzzlesTilesAreListedWithTheirPlacesAndStartIsPressedThroughItsAction) {
    inst_.SetProfileString("CPuzzleGame", "iCurSizeSelection", "4");  // 2 x 2
    struct Language {
        const char* lang;
        const char* puzzle;
        const char* board;
        const char* inPlace;
        const char* notInPlace;
    };
    for (const Language& l : {Language{"en_US.UTF-8", "Puzzle", "Puzzle board", "Row %1, column %2: in place",
                                       "Row %1, column %2: not in place"},
                              Language{"de_DE.UTF-8", "Puzzle", "Puzzlefeld", "Zeile %1, Spalte %2: am richtigen Platz",
                                       "Zeile %1, Spalte %2: nicht am richtigen Platz"}}) {
        SCOPED_TRACE(l.lang);
        Start(l.lang);
        ASSERT_TRUE(WaitForButtons({l.puzzle}));
        ASSERT_TRUE(Press(board_.processId(), QString::fromUtf8(l.puzzle)));
        auto cells = [&](const std::vector<Node>& tree) { return Cells(tree, QString::fromUtf8(l.board)); };
        // Before the start every tile is home, row by row.
        std::vector<Node> tiles = cells(WaitForTree([&](const std::vector<Node>& t) { return cells(t).size() == 4; }));
        ASSERT_EQ(tiles.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tiles[i].role, "table cell");
            EXPECT_EQ(tiles[i].name, QString::fromUtf8(l.inPlace).arg(i / 2 + 1).arg(i % 2 + 1));
        }
        // The tiles are not the window's own children besides.
        int elsewhere = 0;
        for (const Node& n : Tree(board_.processId())) elsewhere += n.role == "table cell" && n.depth == 2;
        EXPECT_EQ(elsewhere, 0);
        // The scramble leaves no tile in place.
        ASSERT_TRUE(Press(board_.processId(), "Start"));
        auto scrambled = [&](const std::vector<Node>& c) {
            if (c.size() != 4) return false;
            for (int i = 0; i < 4; ++i)
                if (c[i].name != QString::fromUtf8(l.notInPlace).arg(i / 2 + 1).arg(i % 2 + 1)) return false;
            return true;
        };
        tiles = cells(WaitForTree([&](const std::vector<Node>& t) { return scrambled(cells(t)); }));
        ASSERT_EQ(tiles.size(), 4u);
        EXPECT_TRUE(scrambled(tiles));
        TearDown();
    }
}

// A player who only hears the puzzle: each tile says where it belongs, the keys carry it
// there, and at the end the name question is read out with its field.
TEST_F(Accessibility, APuzzleIsSolvedByWhatTheTilesSayAndTheNameQuestionIsReadOut) {
    inst_.SetProfileString("CPuzzleGame", "iCurSizeSelection", "4");  // 2 x 2
    Start("en_US.UTF-8");
    const qint64 pid = board_.processId();
    ASSERT_TRUE(WaitForButtons({"Puzzle"}));
    ASSERT_TRUE(Press(pid, "Puzzle"));
    ASSERT_FALSE(WaitForWindow("dialog", "Lumo Deskly 1.0").empty());
    ASSERT_TRUE(Press(pid, "Start", "Lumo Deskly 1.0"));
    // The play area takes the keyboard through its own action.
    ASSERT_TRUE(Press(pid, "Puzzle board", "Lumo Deskly 1.0"));
    const QRegularExpression belongs("^Belongs in row (\\d), column (\\d)$");
    QPoint cursor(0, 0);
    auto walk = [&](QPoint to) {
        for (; cursor.x() < to.x(); cursor.rx()++) RunTool("xdotool", {"key", "Right"});
        for (; cursor.x() > to.x(); cursor.rx()--) RunTool("xdotool", {"key", "Left"});
        for (; cursor.y() < to.y(); cursor.ry()++) RunTool("xdotool", {"key", "Down"});
        for (; cursor.y() > to.y(); cursor.ry()--) RunTool("xdotool", {"key", "Up"});
    };
    std::vector<Node> tiles = Cells(Tree(pid), "Puzzle board");
    for (int swaps = 0; swaps < 4; ++swaps) {
        ASSERT_EQ(tiles.size(), 4u);
        int wrong = -1;
        for (int i = 0; i < 4 && wrong < 0; ++i)
            if (tiles[i].name.endsWith(": not in place")) wrong = i;
        if (wrong < 0) break;
        const QRegularExpressionMatch home = belongs.match(tiles[wrong].description);
        ASSERT_TRUE(home.hasMatch()) << tiles[wrong].description.toStdString();
        walk({wrong % 2, wrong / 2});
        RunTool("xdotool", {"key", "space"});
        walk({home.captured(2).toInt() - 1, home.captured(1).toInt() - 1});
        RunTool("xdotool", {"key", "space"});
        const std::vector<Node> before = tiles;
        tiles = Cells(WaitForTree([&](const std::vector<Node>& t) {
                          const std::vector<Node> now = Cells(t, "Puzzle board");
                          return now.size() == 4 && (now[0].name != before[0].name || now[1].name != before[1].name ||
                                                     now[2].name != before[2].name || now[3].name != before[3].name);
                      }),
                      "Puzzle board");
    }
    // Game over, then the name question: its field is named by its label.
    WaitForTree([](const std::vector<Node>& t) {
        for (const Node& n : t)
            if (n.depth == 1 && n.Showing() && Named(Window(t, n.role, n.name), "label").contains("Game over"))
                return true;
        return false;
    });
    ASSERT_TRUE(Press(pid, "OK"));
    std::vector<Node> name = WaitForWindow("dialog", "Input name...");
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(Named(name, "text").contains("Your name:"));
    EXPECT_EQ(Named(name, "push button"), (QStringList{"OK", "Cancel"}));
}

// The birthday list is read as a table: its name, its column headers and a row's cells.
TEST_F(Accessibility, TheBirthdayListIsReadWithItsColumnsAndRows) {
    const QString name = QString::fromUtf8("Jürgen Groß");
    testenv::WriteFile(inst_.ProgramFolder() + "LumoDeskly_Timer",
                       std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE><ENTRY _id_=\"1\" "
                                   "date=\"01/15/1980\" notify=\"0\" text=\"_name_") +
                           name.toLatin1().toStdString() + "\" wndX=\"-1\" wndY=\"-1\" yearC=\"9999\"/></DATABASE>");
    Start("de_DE.UTF-8");
    ASSERT_TRUE(WaitForButtons({"Geburtstage"}));
    ASSERT_TRUE(Press(board_.processId(), "Geburtstage"));
    std::vector<Node> list;
    WaitForTree([&](const std::vector<Node>& tree) {
        list.clear();
        int depth = -1;
        for (const Node& n : tree) {
            if (depth >= 0 && n.depth <= depth) break;
            if (depth >= 0) list.push_back(n);
            if (n.name == "Geburtstage" && n.role != "push button" && n.Showing()) depth = n.depth;
        }
        return Named(list, "table cell").size() == 2;
    });
    EXPECT_EQ(Named(list, "table column header"), (QStringList{"Datum", "Name"}));
    EXPECT_EQ(Named(list, "table cell"), (QStringList{"15.01.1980", name}));
}

// Every dialog of the program is named in the user's language, and so are its controls.
TEST_F(Accessibility, EveryDialogIsNamedWithItsControls) {
    inst_.SetProfileString("CPuzzleGame", "iCurSizeSelection", "4");
    const QString text = QString::fromUtf8("Äpfel für Zoë");
    StoreNote(text);
    Start("de_DE.UTF-8");
    const qint64 pid = board_.processId();
    ASSERT_TRUE(WaitForButtons({"Info", "Weiterempfehlen", "Puzzle"}));

    // The About box: its painted texts as its description, its close button named.
    ASSERT_TRUE(Press(pid, "Info"));
    std::vector<Node> about = WaitForWindow("dialog", QString::fromUtf8("Info über Lumo Deskly 1.0..."));
    ASSERT_FALSE(about.empty());
    EXPECT_TRUE(Named(about, "push button").contains(QString::fromUtf8("Schließen")));
    ASSERT_TRUE(Press(pid, QString::fromUtf8("Schließen"), about.front().name));
    ASSERT_TRUE(testenv::WaitUntil([&] { return Window(Tree(pid), "dialog", about.front().name).empty(); }));

    // Send to a friend: its fields named by their labels.
    ASSERT_TRUE(Press(pid, "Weiterempfehlen"));
    std::vector<Node> send = WaitForWindow("dialog", "Sende mich an einen Freund...");
    ASSERT_FALSE(send.empty());
    EXPECT_EQ(Named(send, "text"), (QStringList{QString::fromUtf8("Empfänger:"), "Betreff:", "Text:"}));
    EXPECT_TRUE(Named(send, "push button").contains("Abbrechen"));
    ASSERT_TRUE(Press(pid, "Abbrechen"));

    // A note's question before it goes: its buttons in German, answered No.
    ASSERT_TRUE(Press(pid, QString::fromUtf8("Schließen"), "Notiz"));
    std::vector<Node> question;
    WaitForTree([&](const std::vector<Node>& tree) {
        question.clear();
        for (const Node& n : tree)
            if (n.depth == 1 && (n.role == "alert" || n.role == "dialog") &&
                Named(Window(tree, n.role, n.name), "push button").contains("Nein"))
                question = Window(tree, n.role, n.name);
        return !question.empty();
    });
    ASSERT_FALSE(question.empty());
    EXPECT_FALSE(question.front().name.isEmpty());
    EXPECT_EQ(Named(question, "push button"), (QStringList{"Ja", "Nein"}));
    ASSERT_TRUE(Press(pid, "Nein"));

    // The puzzle's panel: every button named, the pictures' by what they do; the high-score
    // list and the rules.
    ASSERT_TRUE(Press(pid, "Puzzle"));
    std::vector<Node> puzzle = WaitForWindow("dialog", "Lumo Deskly 1.0");
    ASSERT_FALSE(puzzle.empty());
    const QStringList buttons = Named(puzzle, "push button");
    for (const char* b : {"Neues Puzzle", "Puzzle öffnen", "Puzzle speichern", "Start", "Pause", "Rücksetzen",
                          "Highscore...", "Spielregel"})
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(b))) << b;
    EXPECT_FALSE(buttons.contains("")) << "a button without a name";
    for (const Node& n : puzzle)
        EXPECT_TRUE(n.role != "combo box" || n.labelledBy == "Teile") << n.labelledBy.toStdString();
    ASSERT_TRUE(Press(pid, "Highscore...", "Lumo Deskly 1.0"));
    std::vector<Node> scores = WaitForWindow("dialog", "Punktestand...");
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(Named(scores, "table column header"), (QStringList{"Name", QString::fromUtf8("Züge"), "Datum"}));
    EXPECT_TRUE(Named(scores, "tree").contains("Punktestand..."));
    EXPECT_TRUE(Named(scores, "push button").contains("OK"));
    ASSERT_TRUE(Press(pid, "OK", "Punktestand..."));
    ASSERT_TRUE(Press(pid, "Spielregel", "Lumo Deskly 1.0"));
    std::vector<Node> rules = WaitForWindow("dialog", "Spielregeln...");
    ASSERT_FALSE(rules.empty());
    EXPECT_TRUE(Named(rules, "text").contains("Spielregeln..."));
    EXPECT_TRUE(Named(rules, "push button").contains("OK"));

    // The news strip, once its messages are gone (the download fails, its message stays a
    // while) and no headline came, still says what it is.
    bool news = false;
    WaitForTree(
        [&](const std::vector<Node>& tree) {
            return news = Named(Window(tree, "frame", "Lumo Deskly 1.0"), "link").contains("Nachrichten");
        },
        90000);
    EXPECT_TRUE(news);
}

}  // namespace
