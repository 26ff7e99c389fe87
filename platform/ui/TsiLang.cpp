/*
 * Translates component properties and strings held by id into the active language. AddComponent
 * records a property's design text and translates it at once; Translate redoes each entry after a
 * change of dispatcher or of the object's own language. Lookups go to the module's translation
 * catalog with language, context, source text and key. A linked dispatcher decides the language,
 * otherwise the object's own number does.
 */
#include "TsiLang.h"

#include "TComponentOwner.h"
#include "TTranslationCatalog.h"
#include "TsiLangDispatcher.h"

#include <QVariant>

namespace {

// The property that holds `property` on a component without one of that
// name: plain Qt widgets and actions keep their captions in "text" or
// "windowTitle" and their hints in "toolTip".
QByteArray resolvedProperty(const QObject* component, const QByteArray& property)
{
    const QMetaObject* meta = component->metaObject();
    if (meta->indexOfProperty(property.constData()) >= 0)
        return property;
    static const QList<QByteArray> hintFallbacks{"toolTip"};
    static const QList<QByteArray> captionFallbacks{"text", "title", "windowTitle"};
    for (const QByteArray& candidate : property == "Hint" ? hintFallbacks : captionFallbacks)
        if (meta->indexOfProperty(candidate.constData()) >= 0)
            return candidate;
    return property;
}

QString keyOf(const QObject* component, const QByteArray& property)
{
    // Built from the property asked for, not the resolved one: on okButton, "Caption" gives the
    // key "okButton" and "Hint" gives "okButton.Hint", even where the hint is kept in toolTip.
    if (property == "Caption")
        return component->objectName();
    return component->objectName() + QLatin1Char('.') + QString::fromLatin1(property);
}

} // namespace

// Without a context the owner's class name serves; while the owner is still being constructed,
// that is the class whose constructor is running.
TsiLang::TsiLang(QObject* owner, TsiLangDispatcher* dispatcher, const QString& context,
                 const QString& name)
    : QObject(owner),
      context_(context.isEmpty() && owner ? QString::fromLatin1(owner->metaObject()->className())
                                          : context)
{
    setObjectName(name);
    InsertIntoParentOwner(this);
    SetLangDispatcher(dispatcher);
}

TsiLang::~TsiLang()
{
    if (dispatcher_)
        dispatcher_->unlink(this);
}

void TsiLang::SetLangDispatcher(TsiLangDispatcher* dispatcher)
{
    if (dispatcher_ == dispatcher)
        return;
    if (dispatcher_)
        dispatcher_->unlink(this);
    dispatcher_ = dispatcher;
    if (dispatcher_)
        dispatcher_->link(this);
    // Must follow the switch, as ActiveLanguage now reads from the new dispatcher.
    Translate();
}

int TsiLang::ActiveLanguage() const
{
    return dispatcher_ ? dispatcher_->ActiveLanguage() : ownLanguage_;
}

void TsiLang::SetActiveLanguage(int language)
{
    if (dispatcher_) {
        dispatcher_->SetActiveLanguage(language);
        return;
    }
    // Languages count from 1; a number out of range leaves the current one in place.
    if (language < 1 || language > TTranslationCatalog::NumOfLanguages)
        return;
    ownLanguage_ = language;
    Translate();
}

void TsiLang::AddComponent(QObject* component, const QByteArray& property)
{
    const QByteArray resolved = resolvedProperty(component, property);
    // The current value is read before apply overwrites it, so add a property while it still holds
    // its design text.
    Entry entry{component, resolved, component->property(resolved.constData()).toString(),
                keyOf(component, property)};
    apply(entry);
    entries_.push_back(std::move(entry));
}

void TsiLang::AddString(const QString& id, const QString& portuguese)
{
    strings_.insert(id, portuguese);
}

QString TsiLang::GetText(const QString& id) const
{
    const auto it = strings_.constFind(id);
    if (it == strings_.constEnd())
        return {};
    const QString text = translated(it.value(), id);
    // A missing translation yields the registered text only in language 1; in others the result is
    // empty, which GetTextOrDefault turns into the registered text.
    return text.isEmpty() && ActiveLanguage() == 1 ? it.value() : text;
}

QString TsiLang::GetTextOrDefault(const QString& id) const
{
    const QString text = GetText(id);
    return text.isEmpty() ? strings_.value(id) : text;
}

void TsiLang::Translate()
{
    for (const Entry& entry : entries_)
        apply(entry);
}

QString TsiLang::translated(const QString& source, const QString& key) const
{
    return TTranslationCatalog::Module().Translate(ActiveLanguage(), context_, source, key);
}

void TsiLang::apply(const Entry& entry) const
{
    if (!entry.component)
        return;
    // Starts from the design text, not from what the component shows, so going from language 2 to
    // 3 doesn't translate a translation.
    const QString text = translated(entry.designText, entry.key);
    entry.component->setProperty(entry.property.constData(),
                                 text.isEmpty() ? entry.designText : text);
}
