/*
 * Loads the embedded .qm files once, sorted by language, and answers lookups from them. The
 * constructor files each translator under the language its name ends in; Translate() then asks
 * that language's translators in turn. After loading the catalog is only read.
 */
#include "TTranslationCatalog.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

constexpr QLatin1StringView resourceFolder{":/vui/i18n"};

} // namespace

const TTranslationCatalog& TTranslationCatalog::Module()
{
    // Built by the first call, so the resources must be registered by then; a file added later is
    // not picked up.
    static const TTranslationCatalog catalog;
    return catalog;
}

QString TTranslationCatalog::LanguageSuffix(int language)
{
    switch (language) {
    case 1: return QStringLiteral("pt");
    case 2: return QStringLiteral("es");
    case 3: return QStringLiteral("en");
    default: return {};
    }
}

TTranslationCatalog::TTranslationCatalog()
{
    QDirIterator files(resourceFolder, {QStringLiteral("*.qm")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        // Only the last extension is dropped: "main.forms_pt.qm" gives "main.forms_pt", which
        // still ends in "_pt".
        const QString base = QFileInfo(path).completeBaseName();
        for (int language = 1; language <= NumOfLanguages; ++language) {
            if (!base.endsWith(QLatin1Char('_') + LanguageSuffix(language)))
                continue;
            auto translator = std::make_unique<QTranslator>();
            // A file that fails to load is dropped, and its texts count as untranslated.
            if (translator->load(path))
                translators_[static_cast<size_t>(language - 1)].push_back(std::move(translator));
        }
    }
}

QString TTranslationCatalog::Translate(int language, const QString& context, const QString& source,
                                       const QString& disambiguation) const
{
    if (language < 1 || language > NumOfLanguages)
        return {};
    // translate() takes raw character pointers, so these UTF-8 copies must outlive the loop.
    const QByteArray contextText = context.toUtf8();
    const QByteArray sourceText = source.toUtf8();
    const QByteArray comment = disambiguation.toUtf8();
    for (const auto& translator : translators_[static_cast<size_t>(language - 1)]) {
        const QString text = translator->translate(
            contextText.constData(), sourceText.constData(),
            disambiguation.isEmpty() ? nullptr : comment.constData());
        // The first translator with a text wins; an empty answer passes the question on to the
        // next.
        if (!text.isEmpty())
            return text;
    }
    return {};
}
