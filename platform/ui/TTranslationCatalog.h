#pragma once

#include <QString>
#include <QTranslator>
#include <array>
#include <memory>
#include <vector>

// The translated texts the module carries: Qt Linguist files compiled to
// .qm and embedded as resources under ":/vui/i18n/". A file named
// <anything>_pt.qm, _es.qm or _en.qm belongs to language 1 (Portuguese),
// 2 (Spanish) or 3 (English). The translators are looked up by the module
// itself and never installed into Qt's application object, so the host's
// own language stays as it is.
//
// Adding translations: write <name>_es.ts and <name>_en.ts with a context
// per form (see TsiLang), compile them with qt_add_lrelease and embed the
// .qm files with qt_add_resources under the prefix "/vui/i18n".
class TTranslationCatalog {
public:
    static constexpr int NumOfLanguages = 3;

    // The module's catalog, loaded on first use.
    static const TTranslationCatalog& Module();

    // The translation of `source` in `context`, told apart by
    // `disambiguation` (the .ts comment), in `language` (1..3); an empty
    // text when there is none.
    QString Translate(int language, const QString& context, const QString& source,
                      const QString& disambiguation = {}) const;

    // The suffix of the files of a language: "pt", "es", "en".
    static QString LanguageSuffix(int language);

private:
    TTranslationCatalog();
    std::array<std::vector<std::unique_ptr<QTranslator>>, NumOfLanguages> translators_;
};
