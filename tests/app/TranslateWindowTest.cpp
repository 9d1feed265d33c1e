/*
 * Checks that a dialog mixing in CTranslatable swaps the English texts of its caption and of its
 * child labels, push buttons, check boxes and radio buttons for German. Edits and combo box items
 * keep their text, and a text without a pair stays as it is. The language argument decides whether
 * anything changes, and menus are translated by a separate call that recurses into submenus.
 */
#include "app/Translatable.h"

#include "app/Translator.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Lets Translate be called on the dialog itself, which then walks the dialog's children.
class Dialog : public QDialog, public app::CTranslatable {};
}  // namespace

TEST(TranslateWindow, CaptionLabelsAndButtonsChangeEditsAndCombosKeepTheirText) {
    Dialog d;  // registers the common pairs
    d.setWindowTitle("Send me to a friend...");
    auto* label = new QLabel("To:", &d);
    auto* button = new QPushButton("&Cancel", &d);
    auto* check = new QCheckBox("Compress and attach as ZIP - Archive", &d);
    auto* radio = new QRadioButton("&Notes", &d);
    auto* edit = new QLineEdit("To:", &d);
    auto* combo = new QComboBox(&d);
    combo->addItem("Mar");
    auto* unknown = new QLabel("&Puzzle", &d);

    testenv::GermanUser german;
    // Passing 2, the English language, leaves the text alone even for a German user.
    d.Translate(&d, 2);  // only -1 translates
    EXPECT_EQ(label->text(), "To:");
    d.Translate(&d, app::kStoredLanguage);
    EXPECT_EQ(d.windowTitle(), "Sende mich an einen Freund...");
    EXPECT_EQ(label->text(), QString::fromUtf8("Empfänger:"));
    EXPECT_EQ(button->text(), "&Abbrechen");
    EXPECT_EQ(check->text(), QString::fromUtf8("Komprimieren und als ZIP - Archiv anhängen"));
    EXPECT_EQ(radio->text(), "&Notizen");
    // The edit holds the same text that the label turned into German, so edits are left out by
    // their kind, not by their content.
    EXPECT_EQ(edit->text(), "To:");
    EXPECT_EQ(combo->itemText(0), "Mar");
    // No pair exists for this text, so it keeps its accelerator and stays English.
    EXPECT_EQ(unknown->text(), "&Puzzle");
}

TEST(TranslateWindow, EnglishUserKeepsEverything) {
    Dialog d;
    d.setWindowTitle("Warning");
    auto* button = new QPushButton("E&xit", &d);
    // French is not German, so the user gets English and nothing changes.
    testenv::ScopedEnv lang("LANG", "fr_FR.UTF-8");
    d.Translate(&d, app::kStoredLanguage);
    EXPECT_EQ(d.windowTitle(), "Warning");
    EXPECT_EQ(button->text(), "E&xit");
}

TEST(TranslateWindow, MenuItemsRecurseAndKeepTheirIds) {
    // No CTranslatable is built here, so the pairs must be registered by hand.
    app::RegisterCommonPairs();
    QMenu menu;
    QAction* exit = menu.addAction("E&xit");
    exit->setData(109);
    menu.addSeparator();
    QMenu* sub = menu.addMenu("M&enu");
    QAction* notes = sub->addAction("&Notes");
    // Separators are skipped, a submenu's title is translated along with its items, and each
    // action's data, here a command id, stays as it was.
    app::TranslateMenuItems(&menu, app::kGerman);
    EXPECT_EQ(exit->text(), "&Beenden");
    EXPECT_EQ(exit->data().toInt(), 109);
    EXPECT_EQ(sub->title(), "&Zu LumoDeskly");
    EXPECT_EQ(notes->text(), "&Notizen");
}
