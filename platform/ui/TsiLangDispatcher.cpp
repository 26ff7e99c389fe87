/*
 * Holds one active language number and passes each accepted change on to the linked TsiLang
 * components, which then redraw their texts. Components and dispatcher know each other by plain
 * pointers, so the destructor clears the components' side. A list of live dispatchers in order of
 * creation lets code without a reference find the newest.
 */
#include "TsiLangDispatcher.h"

#include "ControlEvents.h"
#include "TComponentOwner.h"
#include "TTranslationCatalog.h"
#include "TsiLang.h"

#include <algorithm>

namespace {

std::vector<TsiLangDispatcher*>& liveDispatchers()
{
    static std::vector<TsiLangDispatcher*> dispatchers;
    return dispatchers;
}

} // namespace

TsiLangDispatcher::TsiLangDispatcher(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    liveDispatchers().push_back(this);
}

TsiLangDispatcher::~TsiLangDispatcher()
{
    for (TsiLang* lang : langs_)
        lang->dispatcher_ = nullptr;
    auto& live = liveDispatchers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

QString TsiLangDispatcher::LanguageName(int language)
{
    switch (language) {
    case 1: return QStringLiteral("Portuguese");
    case 2: return QStringLiteral("Spanish");
    case 3: return QStringLiteral("English");
    default: return {};
    }
}

void TsiLangDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > NumOfLanguages)
        return;
    activeLanguage_ = language;
    // A copy: translating may create or free forms.
    const std::vector<TsiLang*> langs = langs_;
    // A component that an earlier Translate unlinked is skipped by the lookup in langs_; one
    // linked meanwhile is not in the copy and is not visited.
    for (TsiLang* lang : langs)
        if (std::find(langs_.begin(), langs_.end(), lang) != langs_.end())
            lang->Translate();
    // Only the range was checked, so this also runs when the language set is the one already
    // active.
    CallEvent(OnChangeLanguage, this);
}

QString TsiLangDispatcher::Translate(int language, const QString& context, const QString& source,
                                     const QString& disambiguation) const
{
    return TTranslationCatalog::Module().Translate(language, context, source, disambiguation);
}

TsiLangDispatcher* TsiLangDispatcher::Module()
{
    const auto& live = liveDispatchers();
    // If A and then B were created, this gives B; once B is destroyed it gives A again.
    return live.empty() ? nullptr : live.back();
}

void TsiLangDispatcher::link(TsiLang* lang)
{
    if (std::find(langs_.begin(), langs_.end(), lang) == langs_.end())
        langs_.push_back(lang);
}

void TsiLangDispatcher::unlink(TsiLang* lang)
{
    langs_.erase(std::remove(langs_.begin(), langs_.end(), lang), langs_.end());
}
