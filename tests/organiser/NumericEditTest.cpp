// The year field: what typing, pasting and the program may put into it.
#include "organiser/ui/NumericEdit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QTest>

using organiser::CNumericEdit;

namespace {

// Each case starts a fresh field from its own text and caret, types keys, optionally pastes, and
// checks the text and caret. Caret positions count characters from the start, so a sign put in
// front of the caret moves it one place to the right, as in "85" at 1 becoming "-85" at 2.
struct Case {
    const char* what;
    QString start;  // the text before
    int caret;      // the caret before
    QString keys;   // typed one by one
    QString paste;  // pasted afterwards, when not empty
    QString text;   // the text after
    // Where the caret must stand once all keys and the paste are done.
    int caretAfter;
};

}  // namespace

TEST(NumericEdit, KeysAndPastesGiveWellFormedNumbers) {
    const Case cases[] = {
        {"four numerals", "", 0, "2006", "", "2006", 4},
        {"a fifth numeral is refused", "", 0, "20061", "", "2006", 4},
        {"a letter changes nothing", "19", 2, "a", "", "19", 2},
        {"a blank changes nothing", "19", 1, " ", "", "19", 1},
        {"the sign toggles on", "85", 1, "-", "", "-85", 2},
        {"the sign toggles off", "85", 1, "--", "", "85", 1},
        {"a sign at the start", "85", 0, "-", "", "-85", 1},
        {"the sign toggles on a full field", "2006", 1, "-", "", "-2006", 2},
        {"the sign toggles on and off a full field", "2006", 1, "--", "", "2006", 1},
        {"the sign toggles on at the end of a full field", "2006", 4, "-", "", "-2006", 5},
        {"a sign at the start of a full field", "2006", 0, "-", "", "-2006", 1},
        {"a signed full field takes no fifth numeral", "-2006", 3, "1", "", "-2006", 3},
        {"the sign toggled off a full field leaves it full", "-2006", 1, "-7", "", "2006", 0},
        {"typing on after the sign is gone", "-200", 2, "-5", "", "2500", 2},
        {"the point jumps", "19.5", 1, ".", "", "19.5", 3},
        {"a point is taken once", "", 0, "1.", "", "1.", 2},
        {"pasting drops what is no number", "", 0, "", "19x8", "198", 3},
        {"pasting a second point", "", 0, "", "1.2.", "1.2", 3},
    };
    for (const Case& c : cases) {
        // A new field for each case, so no text, caret or limit carries over from the case before.
        // SetLimit comes after setText, so the starting text is not cut to the limit.
        CNumericEdit edit(nullptr, 9, 4);
        // The C locale fixes '.' as the point, so the cases do not depend on the machine's locale.
        edit.UseLocale(QLocale::c());
        edit.setText(c.start);
        edit.SetLimit(4);
        edit.setCursorPosition(c.caret);
        // Each character goes in as its own key click, so the field filters every keystroke
        // separately, as it would when typing.
        for (QChar k : c.keys) QTest::keyClicks(&edit, QString(k));
        if (!c.paste.isEmpty()) {
            // The paste goes through the system clipboard, which every test here shares.
            QApplication::clipboard()->setText(c.paste);
            edit.paste();
        }
        EXPECT_EQ(edit.text().toStdString(), c.text.toStdString()) << c.what;
        EXPECT_EQ(edit.cursorPosition(), c.caretAfter) << c.what;
    }
}

TEST(NumericEdit, TheProgramsTextIsMadeValidToo) {
    CNumericEdit edit;
    edit.UseLocale(QLocale::c());
    edit.setText("12ab34");
    EXPECT_EQ(edit.text(), "1234");
    edit.setText("-1-2");
    EXPECT_EQ(edit.text(), "-12");
    // ValidText returns the filtered text without touching the field. The whole part is cut to its
    // first 9 numerals and the fraction to 4, so "1.234567" keeps "1.2345".
    EXPECT_EQ(edit.ValidText("1234567890123"), "123456789");
    EXPECT_EQ(edit.ValidText("1.234567"), "1.2345");
}

TEST(NumericEdit, ACommaLocaleUsesTheCommaAsItsPoint) {
    CNumericEdit edit;
    edit.UseLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(edit.DecimalPoint(), QChar(','));
    EXPECT_EQ(edit.GroupSeparator(), QChar('.'));
    // In this locale '.' is the group separator and is dropped. The second comma is refused
    // because a point is taken only once, so "1.5,2," leaves "15,2".
    QTest::keyClicks(&edit, "1.5,2,");
    EXPECT_EQ(edit.text(), "15,2");
}

TEST(NumericEdit, DeleteAndCutKeepTheNumberWellFormed) {
    CNumericEdit edit;
    edit.UseLocale(QLocale::c());
    edit.setText("-1.5");
    edit.setCursorPosition(1);
    // Delete at caret 1 removes the numeral after the sign; the sign and the point stay, giving
    // "-.5".
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "-.5");
    edit.setSelection(0, 1);
    // Cutting the selected sign removes it from the text and puts exactly "-" on the clipboard.
    edit.cut();
    EXPECT_EQ(edit.text(), ".5");
    EXPECT_EQ(QApplication::clipboard()->text(), "-");
}
