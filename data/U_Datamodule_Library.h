#pragma once

// The module's shared data module: the one database connection "Data_Base",
// the language dispatcher every translated screen follows, the grid layer's
// localizer and the grid style sheets of the framework.

#include "TDataModule.h"
#include "TDatabase.h"
#include "TcxLocalizer.h"
#include "TcxStyleRepository.h"
#include "TsiLangDispatcher.h"

// The alias of Database1: every query of the module finds the one shared
// connection by it.
inline constexpr QLatin1StringView DataBaseAlias{"Data_Base"};

class TDataModule_Library : public TDataModule {
    Q_OBJECT
public:
    // Create it with CreateForm<TDataModule_Library>(owner): the creation
    // handler runs once it is whole.
    explicit TDataModule_Library(TComponentOwner* owner);

    TsiLangDispatcher* siLangDispatcher_Main;
    vdb::TDatabase* Database1;
    TcxLocalizer* cxLocalizer;
    TcxStyleRepository* Main_StyleRepository;

    // Creation: loads the grid layer's translation file when the host's
    // folder holds one.
    void DataModuleCreate(QObject* Sender);
    // Prepares a session the module opened itself: role, national-language
    // settings and current company.
    void Database1AfterConnect(QObject* Sender);

    // Name of the grid layer's translation file, looked up in the folder of
    // the host program's executable.
    static constexpr const char* TranslationFileName = "traducaodevexpress.ini";

private:
    QStringList designTimeParams() const;
};

// Fills a style repository with the framework's two grid style sheets:
// "Default" for table views and "Default2" for banded table views.
void FillMainStyleRepository(TcxStyleRepository& repository);

extern TDataModule_Library* DataModule_Library;

