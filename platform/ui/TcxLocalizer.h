#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// Replaces the grid layer's built-in texts from a translation file.
//
// The file is an INI text in UTF-8: one section per language, named after it,
// in the order the file lists them, and in each section one key per built-in
// text of the grid layer (the ids of cxGridTexts.h), e.g.
//
//   [Portuguese]
//   scxGridNoDataInfoText=<Nenhum dado para exibir>
//   [Spanish]
//   scxGridNoDataInfoText=<No hay datos para mostrar>
//
// Lines starting with ';' or '#' are comments. A text the selected language
// lacks keeps its built-in wording.
class TcxLocalizer : public QObject {
    Q_OBJECT
public:
    explicit TcxLocalizer(QObject* owner = nullptr, const QString& name = {});
    ~TcxLocalizer() override;

    // Reads the file; raises vdb::Exception when it cannot be read.
    void LoadFromFile(const QString& fileName);

    int LanguageCount() const { return int(languages_.size()); }
    QString LanguageName(int index) const;
    int LanguageIndex() const { return languageIndex_; }
    void SetLanguageIndex(int index);

    // While active, the grid layer takes its texts from the selected language.
    bool Active() const;
    void SetActive(bool active);

    // The selected language's text for `id`; empty when it has none.
    QString Text(const QString& id) const;

private:
    struct Language {
        QString name;
        std::map<QString, QString> texts;
    };
    std::vector<Language> languages_;
    int languageIndex_ = -1;
};

// A built-in text of the grid layer in force now: the active localizer's
// wording when it has one, else `builtIn`.
QString cxGetResourceString(const char* id, const QString& builtIn);
