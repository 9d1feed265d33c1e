/*
 * Drives the send dialog through its widgets, each test with its own dialog whose title argument
 * seeds the subject. The tests check when Send is enabled, the fields' starting text and limits,
 * what an accepted dialog reports, and that every visible text appears in English and, while a
 * German user is set up, in German.
 */
#include "app/Translator.h"
#include "mail/ui/SendDlg.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Each case clears the field and types key by key, so enabling follows typing; both an at sign and
// a dot are needed, as "anna@example" and "anna.example" show.
TEST(SendDlg, SendIsEnabledOnlyWhileTheToFieldHasAnAtSignAndADot) {
    mail::CSendDlg dlg(nullptr, "Lumo Deskly 1.0");
    struct Case {
        const char* typed;
        bool enabled;
    } cases[] = {
        {"", false}, {"anna", false}, {"anna@example", false}, {"anna@example.com", true}, {"anna.example", false}};
    for (const Case& c : cases) {
        dlg.ToEdit()->clear();
        QTest::keyClicks(dlg.ToEdit(), c.typed);
        EXPECT_EQ(dlg.SendButton()->isEnabled(), c.enabled) << c.typed;
    }
}

TEST(SendDlg, FieldsStartWithTheTitleAndKeepTheirLimits) {
    mail::CSendDlg dlg(nullptr, "Lumo Deskly 1.0");
    EXPECT_EQ(dlg.SubjectEdit()->text(), "Lumo Deskly 1.0");
    EXPECT_EQ(dlg.SubjectEdit()->maxLength(), 150);
    EXPECT_EQ(dlg.ToEdit()->maxLength(), 250);
    dlg.TextEdit()->setPlainText(QString(600, 'x'));
    // 600 characters set into the text box come back as 500, so longer text is cut to the limit
    // rather than refused.
    EXPECT_EQ(dlg.TextEdit()->toPlainText().size(), 500);
    EXPECT_TRUE(dlg.SendButton()->isDefault());
}

TEST(SendDlg, SendTakesCommasAsSemicolons) {
    mail::CSendDlg dlg(nullptr, "Lumo Deskly 1.0");
    dlg.ToEdit()->setText("anna@example.com,ben@example.com");
    dlg.TextEdit()->setPlainText("Hallo");
    dlg.SendButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.To(), "anna@example.com;ben@example.com");
    EXPECT_EQ(dlg.Text(), "Hallo");
    EXPECT_EQ(dlg.Subject(), "Lumo Deskly 1.0");
}

TEST(SendDlg, EveryTextInBothLanguages) {
    // Joins the title, both button texts and every non-empty label with '|', so each expected text
    // is checked as a substring of the whole.
    auto texts = [](const mail::CSendDlg& dlg) {
        QStringList all{dlg.windowTitle(), dlg.SendButton()->text(), dlg.CancelButton()->text()};
        for (const QLabel* label : dlg.findChildren<QLabel*>())
            if (!label->text().isEmpty()) all << label->text();
        return all.join('|');
    };
    const QString english = texts(mail::CSendDlg(nullptr, "T"));
    for (const char* expected : {"Send me to a friend...", "&Send", "&Cancel", "To:", "Subject:", "Text:",
                                 "Separate several recipients with semicolons.", "anna@example.com; ben@example.com"})
        EXPECT_TRUE(english.contains(expected)) << expected << " in " << english.toStdString();
    // Dialogs built while this object lives are expected in German; of the example line only its
    // "Beispiel:" part is checked.
    testenv::GermanUser german;
    const QString deutsch = texts(mail::CSendDlg(nullptr, "T"));
    for (const char* expected : {"Sende mich an einen Freund...", "&Senden", "&Abbrechen", "Empfänger:", "Betreff:",
                                 "Text:", "Mehrfachempfänger mit Semikolons trennen.", "Beispiel:"})
        EXPECT_TRUE(deutsch.contains(QString::fromUtf8(expected))) << expected << " in " << deutsch.toStdString();
}
