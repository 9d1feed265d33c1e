// Qt's own texts follow the user's language: standard buttons, context menus, file dialogs.
#include "app/QtTranslations.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString Plain(QString text) { return text.remove('&'); }

struct QtTexts {
    QString yes, no, save, undo;
};

// What Qt shows right now for a question's buttons, a save dialog's button and the first
// entry of a text field's context menu.
QtTexts Shown() {
    QtTexts shown;
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    shown.yes = Plain(box.button(QMessageBox::Yes)->text());
    shown.no = Plain(box.button(QMessageBox::No)->text());
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* accept = buttons->button(QDialogButtonBox::Save)) shown.save = Plain(accept->text());
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    if (!menu->actions().isEmpty()) shown.undo = Plain(menu->actions().first()->text().section('\t', 0, 0));
    return shown;
}

}  // namespace

TEST(QtTranslations, AGermanSessionShowsQtsOwnTextsInGermanAndAnEnglishOneInEnglish) {
    {
        testenv::ScopedEnv lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(app::LoadQtTranslations(), nullptr);
        const QtTexts english = Shown();
        EXPECT_EQ(english.yes, "Yes");
        EXPECT_EQ(english.no, "No");
        EXPECT_EQ(english.save, "Save");
        EXPECT_EQ(english.undo, "Undo");
    }
    testenv::GermanUser german;
    {
        const std::unique_ptr<QTranslator> qt = app::LoadQtTranslations();
        ASSERT_NE(qt, nullptr) << "Qt's German translation (package qt6-translations-l10n) is not installed";
        const QtTexts deutsch = Shown();
        EXPECT_EQ(deutsch.yes, "Ja");
        EXPECT_EQ(deutsch.no, "Nein");
        EXPECT_EQ(deutsch.save, "Speichern");
        EXPECT_EQ(deutsch.undo, QString::fromUtf8("Rückgängig"));
    }
    // Dropped, the translation is gone again.
    EXPECT_EQ(Shown().yes, "Yes");
}
