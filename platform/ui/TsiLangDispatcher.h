#pragma once

#include "UiTypes.h"

#include <QObject>
#include <QString>
#include <vector>

class TsiLang;

// Carries the active user-interface language to every translation component
// linked to it: 1 "Portuguese" (the language the screens are designed in),
// 2 "Spanish", 3 "English". A change retranslates every linked form at once;
// forms created later start in the active language.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int NumOfLanguages = 3;

    explicit TsiLangDispatcher(QObject* owner = nullptr, const QString& name = {});
    ~TsiLangDispatcher() override;

    // "Portuguese", "Spanish", "English"; empty outside 1..3.
    static QString LanguageName(int language);

    int ActiveLanguage() const { return activeLanguage_; }
    // A number outside 1..3 changes nothing.
    void SetActiveLanguage(int language);

    TNotifyEvent OnChangeLanguage;

    // The translation of `source` in `context` in `language`, or an empty
    // text (see TTranslationCatalog).
    QString Translate(int language, const QString& context, const QString& source,
                      const QString& disambiguation = {}) const;

    // The module's dispatcher (the latest one created that still lives);
    // nullptr when there is none. The standard message boxes take their
    // texts from it.
    static TsiLangDispatcher* Module();

private:
    friend class TsiLang;
    void link(TsiLang* lang);
    void unlink(TsiLang* lang);

    int activeLanguage_ = 1;
    std::vector<TsiLang*> langs_;
};
