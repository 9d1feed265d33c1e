/*
 * Replaces a window's caption, its direct label and button texts and its menu-bar items with
 * translations from the shared translator, skipping empty texts. CTranslatable ties this to
 * windows: its constructor registers the common pairs.
 */
#include "app/Translatable.h"

#include "app/Translator.h"
#include "platform/TextCodec.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace app {
namespace {

// Window texts pass through a 255-character buffer and menu texts through 512, terminator included.
QString TranslateText(const QString& text, int language, int bufferSize) {
    // left(bufferSize - 1) keeps 254 characters for windows and 511 for menus. A longer text is
    // looked up by that prefix only.
    std::string bytes = platform::FromQString(text.left(bufferSize - 1));
    return platform::ToQString(Translator().Translate(bytes, language));
}

}  // namespace

CTranslatable::CTranslatable() { RegisterCommonPairs(); }

void CTranslatable::TranslateMenu(QMenu* menu, int language) { TranslateMenuItems(menu, language); }

void CTranslatable::Translate(QWidget* window, int language) {
    // The stored-language marker is replaced by UserLanguage, not by the profile's Language
    // setting. Any other value leaves the window unchanged.
    if (language == kStoredLanguage) TranslateWindow(window, UserLanguage());
}

void TranslateWindow(QWidget* window, int language) {
    if (!window) return;
    if (!window->windowTitle().isEmpty()) window->setWindowTitle(TranslateText(window->windowTitle(), language, 255));
    // children() lists direct children only, so widgets inside nested containers keep their texts.
    for (QObject* child : window->children()) {
        if (auto* label = qobject_cast<QLabel*>(child)) {
            if (!label->text().isEmpty()) label->setText(TranslateText(label->text(), language, 255));
        } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            if (!button->text().isEmpty()) button->setText(TranslateText(button->text(), language, 255));
        }
    }
    if (auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QAction* action : bar->actions()) {
            if (!action->text().isEmpty()) action->setText(TranslateText(action->text(), language, 512));
            if (QMenu* sub = action->menu()) TranslateMenuItems(sub, language);
        }
    }
}

void TranslateMenuItems(QMenu* menu, int language) {
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        if (!action->text().isEmpty()) action->setText(TranslateText(action->text(), language, 512));
        if (QMenu* sub = action->menu()) TranslateMenuItems(sub, language);
    }
}

}  // namespace app
