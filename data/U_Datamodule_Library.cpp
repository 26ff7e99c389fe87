/*
 * Sets up the connection, localizer and grid styles that the rest of the program shares. The
 * constructor only configures them; two callbacks finish the work, one at creation for the grid
 * translation and one after each connect for the database session. The connection parameters link
 * both stages: they are written during construction and read again when the session is prepared.
 * The callbacks must therefore be in place before the connection is opened.
 */
#include "U_Datamodule_Library.h"

#include "Config.h"
#include "Errors.h"
#include "TApplication.h"
#include "TQuery.h"

#include <QCoreApplication>
#include <QFileInfo>

// The constructor does not set this pointer, so it stays null until the code that creates the
// module assigns it.
TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Only a failed conversion falls back to company 1: " 7 " gives 7 and "abc" gives 1, but "0"
// converts and is returned as 0.
double defaultCompany(const QStringList& params)
{
    bool ok = false;
    const double company = vdb::paramValue(params, QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    return ok ? company : 1;
}

// "NAME=value" with a configured value. A value with a line break would add
// parameter lines of its own: it is left out, and the refusal goes to the
// application's exception handling (at load, the plain error box), as an
// unreadable translation file does; loading goes on.
QString configuredLine(const char* name, const char* key)
{
    // Stays empty if the lookup throws, so the result is then "SERVER NAME=" and the parameter
    // list keeps all its entries.
    QString value;
    try {
        value = vdb::configParameterValue(QLatin1String(key));
    } catch (const vdb::Exception& e) {
        Application().HandleException(nullptr, e);
    }
    return QLatin1String(name) + u'=' + value;
}

QFont verdana8()
{
    return QFont(QStringLiteral("Verdana"), 8);
}

TcxStyle* addStyle(TcxStyleRepository& repository, const QString& name, const QColor& color,
                   std::optional<QColor> textColor, const QFont& font = verdana8())
{
    TcxStyle* style = repository.CreateStyle(name);
    style->Color = color;
    style->TextColor = textColor;
    style->Font = font;
    return style;
}

} // namespace

TDataModule_Library::TDataModule_Library(TComponentOwner* owner) : TDataModule(owner)
{
    setObjectName(QStringLiteral("DataModule_Library"));

    siLangDispatcher_Main = new TsiLangDispatcher(this, QStringLiteral("siLangDispatcher_Main"));

    Database1 = new vdb::TDatabase(this);
    Database1->setObjectName(QStringLiteral("Database1"));
    // Database1AfterConnect and DataBaseAlias spell out this same alias; change all of them
    // together or their queries no longer name this connection.
    Database1->SetDatabaseName(QStringLiteral("Data_Base"));
    Database1->DriverName = QStringLiteral("ORACLE");
    Database1->LoginPrompt = false;
    // The configuration is read here, while the module is being built, so a value changed later
    // does not reach Params by itself.
    Database1->Params = designTimeParams();
    Database1->AfterConnect = [this](vdb::TDatabase* sender) { Database1AfterConnect(sender); };

    cxLocalizer = new TcxLocalizer(this, QStringLiteral("cxLocalizer"));

    Main_StyleRepository = new TcxStyleRepository(this, QStringLiteral("Main_StyleRepository"));
    FillMainStyleRepository(*Main_StyleRepository);

    // A failure of the creation handler goes to the application's handler
    // (at load time the plain message box) and the data module stays.
    OnCreate = [this](QObject* sender) { DataModuleCreate(sender); };
}

// Server, user and password come from the configuration, the rest is fixed. DEFAULT COMPANY is
// read back by defaultCompany after connecting, so its name must match there.
QStringList TDataModule_Library::designTimeParams() const
{
    return {
        configuredLine("SERVER NAME", "SERVER_NAME"),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        configuredLine("USER NAME", "USER_NAME"),
        configuredLine("PASSWORD", "PASSWORD"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate(QObject* /*Sender*/)
{
    const QString path = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(TranslationFileName);
    // The translation is optional: without the file the localizer is neither loaded nor activated.
    if (!QFileInfo::exists(path)) return;
    cxLocalizer->LoadFromFile(path);
    // Picks the second language if there is one: a count of 3 gives index 1, a count of 1 gives
    // index 0. The count depends on the file, so loading comes first.
    cxLocalizer->SetLanguageIndex(cxLocalizer->LanguageCount() > 1 ? 1 : 0);
    cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(QObject* Sender)
{
    // The cast is not checked at run time, so this handler may only be attached to a TDatabase.
    const auto* database = static_cast<const vdb::TDatabase*>(Sender);
    vdb::TQuery query;
    query.DatabaseName = QStringLiteral("Data_Base");
    // The role comes first, ahead of the calls into the VORTA schema. An exception from any step
    // skips those after it.
    query.SetSQL(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + vdb::configRolePassword());
    query.ExecSQL();
    query.SetSQL(QStringLiteral("BEGIN VORTA.SET_NLS_PARAMETERS; END;"));
    query.ExecSQL();
    query.SetSQL(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"));
    // Bound after SetSQL because the parameter belongs to this statement. With the built-in
    // "DEFAULT COMPANY=1" it sends 1. EmpresaAtual and LogotipoEmpresa later query the same
    // package for the company.
    query.ParamByName(QStringLiteral("empresa")).SetAsFloat(defaultCompany(database->Params));
    query.ExecSQL();
}

void FillMainStyleRepository(TcxStyleRepository& repository)
{
    const QColor face(0xD4, 0xD0, 0xC8);
    // Serves as background for Inactive and Selection and as text colour for Preview, so a change
    // here alters all three.
    const QColor selection(0x0A, 0x24, 0x6A);
    const std::pair<const char*, TcxStyle*> elements[] = {
        {"Content", addStyle(repository, QStringLiteral("cxStyle1"), Qt::white, QColor(Qt::black))},
        {"ContentEven", addStyle(repository, QStringLiteral("cxStyle2"), QColor(0xF1, 0xF0, 0xED), QColor(Qt::black))},
        {"ContentOdd", addStyle(repository, QStringLiteral("cxStyle3"), Qt::white, QColor(Qt::black))},
        {"Footer", addStyle(repository, QStringLiteral("cxStyle4"), face, QColor(Qt::black))},
        {"Group", addStyle(repository, QStringLiteral("cxStyle5"), QColor(0x80, 0x80, 0x80), face)},
        {"GroupByBox", addStyle(repository, QStringLiteral("cxStyle6"), QColor(0x3A, 0x6E, 0xA5), QColor(Qt::white))},
        {"Header", addStyle(repository, QStringLiteral("cxStyle7"), QColor(0xDE, 0xDE, 0xBC), std::nullopt)},
        {"Inactive", addStyle(repository, QStringLiteral("cxStyle8"), selection, QColor(Qt::white))},
        {"Indicator", addStyle(repository, QStringLiteral("cxStyle9"), face, QColor(Qt::black))},
        {"Preview", addStyle(repository, QStringLiteral("cxStyle10"), Qt::white, selection)},
        {"Selection", addStyle(repository, QStringLiteral("cxStyle11"), selection, QColor(Qt::white))},
    };
    // Kept out of the table above because the loop gives those entries to both sheets, and only
    // the banded one has this element.
    TcxStyle* bandHeader = addStyle(repository, QStringLiteral("cxStyle12"), face, QColor(Qt::black),
                                    QFont(QStringLiteral("Tahoma"), 10));

    TcxGridTableViewStyleSheet* tableSheet = repository.CreateStyleSheet(QStringLiteral("Default"));
    TcxGridTableViewStyleSheet* bandedSheet = repository.CreateStyleSheet(QStringLiteral("Default2"));
    for (TcxGridTableViewStyleSheet* sheet : {tableSheet, bandedSheet}) {
        sheet->Caption = QStringLiteral("Windows Standard");
        // Both sheets receive the same style objects, not copies: recolouring cxStyle7 changes the
        // Header of both.
        for (const auto& [element, style] : elements) sheet->SetStyle(QLatin1String(element), style);
    }
    bandedSheet->SetStyle(QStringLiteral("BandHeader"), bandHeader);
}
