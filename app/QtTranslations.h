#pragma once
// Qt's own texts (standard buttons, the text fields' context menus, the file dialogs) in the
// user's language, so that nothing of Qt shows in English in a German session.
#include <QTranslator>
#include <memory>

namespace app {

// Installs Qt's translation for the user's language into the running application; null
// when the language is English or the translation is not installed. Dropping the result
// takes the translation away again.
std::unique_ptr<QTranslator> LoadQtTranslations();

}  // namespace app
