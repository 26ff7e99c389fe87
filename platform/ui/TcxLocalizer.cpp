/*
 * Swaps the grid layer's texts for those of a translation file. LoadFromFile fills the language
 * list and selects the first, SetActive puts the object in a module-wide pointer, and
 * cxGetResourceString reads through that pointer at each lookup, so a change of language shows
 * from the next lookup on.
 */
#include "TcxLocalizer.h"

#include "Errors.h"
#include "TdxUnitsLoader.h"

#include <QFile>
#include <QPointer>

namespace {

// The localizer the grid layer reads from; one per module.
QPointer<TcxLocalizer>& activeLocalizer()
{
    // The QPointer turns null when its object is destroyed, and a function-level static is ready
    // at the first call, however early in loading that comes.
    static QPointer<TcxLocalizer> localizer;
    return localizer;
}

bool isComment(const QString& line)
{
    return line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#');
}

} // namespace

TcxLocalizer::TcxLocalizer(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
}

TcxLocalizer::~TcxLocalizer()
{
    SetActive(false);
}

void TcxLocalizer::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw vdb::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));

    // Parsed into a local list, so a file that fails to open leaves the languages loaded before as
    // they were.
    std::vector<Language> languages;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (isComment(line)) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            languages.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Drops lines without '=' or with an empty key, and keys ahead of the first section. The
        // first '=' splits the line: "a=b=c" gives key a the text "b=c". A repeated key keeps its
        // last text.
        if (equals <= 0 || languages.empty()) continue;
        languages.back().texts[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    languages_ = std::move(languages);
    languageIndex_ = languages_.empty() ? -1 : 0;
}

QString TcxLocalizer::LanguageName(int index) const
{
    return index >= 0 && index < LanguageCount() ? languages_[size_t(index)].name : QString();
}

void TcxLocalizer::SetLanguageIndex(int index)
{
    if (index >= 0 && index < LanguageCount()) languageIndex_ = index;
}

bool TcxLocalizer::Active() const
{
    return activeLocalizer() == this;
}

void TcxLocalizer::SetActive(bool active)
{
    if (active)
        activeLocalizer() = this;
    else if (Active())
        activeLocalizer() = nullptr;
}

QString TcxLocalizer::Text(const QString& id) const
{
    if (languageIndex_ < 0) return {};
    const auto& texts = languages_[size_t(languageIndex_)].texts;
    const auto found = texts.find(id);
    return found == texts.end() ? QString() : found->second;
}

QString cxGetResourceString(const char* id, const QString& builtIn)
{
    const TcxLocalizer* localizer = activeLocalizer();
    if (!localizer) return builtIn;
    const QString text = localizer->Text(QString::fromLatin1(id));
    // An empty entry such as "id=" counts as missing, so it can't blank out a built-in text.
    return text.isEmpty() ? builtIn : text;
}

namespace {

// At finalisation the grid layer stops reading from any localizer, so no
// text lookup reaches an object of a module that is being unloaded.
const bool localizerUnitQueued = [] {
    // Queued at load time with no start-up work; the clean-up still runs only if the loader's
    // Initialize has marked the unit started.
    TdxUnitsLoader::Instance().AddUnit({}, [] { activeLocalizer() = nullptr; });
    return true;
}();

} // namespace
