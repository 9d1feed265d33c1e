#include "app/QtTranslations.h"

#include "app/Translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace app {

std::unique_ptr<QTranslator> LoadQtTranslations() {
    // Only the languages the program itself speaks: English needs nothing.
    if (UserLanguage() != kGerman || !QCoreApplication::instance()) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace app
