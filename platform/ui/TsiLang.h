#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class TsiLangDispatcher;

// The translation component of one form. The form registers the texts of
// its components and its strings with their Portuguese design text; the
// component shows them in the dispatcher's active language and switches them
// when that language changes.
//
// Translations live in the module's .ts files (see TTranslationCatalog), in
// a context named after the form class (or the context given here):
//
//   <context><name>TF_Example</name>
//     <message><source>&amp;Novo</source><comment>B_Novo</comment>
//              <translation>&amp;Nuevo</translation></message>
//     <message><source>Listagem </source><comment>IDS_0</comment>
//              <translation>Listado</translation></message>
//   </context>
//
// The source is the Portuguese text, the comment tells which component
// (its object name; "<name>.<property>" for a property other than Caption)
// or which string id. A message without a comment serves every component of
// the context with that source text. A missing or empty translation leaves
// the Portuguese text.
class TsiLang : public QObject {
    Q_OBJECT
public:
    // `context` defaults to the class name of `owner` as it is when the
    // component is created: a base form that creates its own component
    // keeps its own context in derived forms.
    explicit TsiLang(QObject* owner, TsiLangDispatcher* dispatcher = nullptr,
                     const QString& context = {}, const QString& name = {});
    ~TsiLang() override;

    QString Context() const { return context_; }
    TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
    void SetLangDispatcher(TsiLangDispatcher* dispatcher);

    // The dispatcher's active language; without a dispatcher the
    // component's own (1 unless set).
    int ActiveLanguage() const;
    void SetActiveLanguage(int language);

    // Registers a text property of a component ("Caption", "Hint"); its
    // current value is the Portuguese design text. It is shown in the active
    // language at once. Components without such a property are served
    // through their Qt text property (text, windowTitle, toolTip).
    void AddComponent(QObject* component, const QByteArray& property = "Caption");

    // Registers a string with its Portuguese text.
    void AddString(const QString& id, const QString& portuguese);
    // The string in the active language; empty when a language other than
    // Portuguese has no translation for it.
    QString GetText(const QString& id) const;
    // The string in the active language, else its Portuguese text; empty for
    // an id never registered.
    QString GetTextOrDefault(const QString& id) const;

    // Shows every registered text in the active language.
    void Translate();

private:
    friend class TsiLangDispatcher;
    struct Entry {
        QPointer<QObject> component;
        QByteArray property;
        QString designText;
        QString key;
    };
    QString translated(const QString& source, const QString& key) const;
    void apply(const Entry& entry) const;

    QString context_;
    TsiLangDispatcher* dispatcher_ = nullptr;
    int ownLanguage_ = 1;
    std::vector<Entry> entries_;
    QHash<QString, QString> strings_;
};
