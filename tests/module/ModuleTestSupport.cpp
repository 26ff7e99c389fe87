/*
 * Plays the host for the module tests. HostDatabase creates a scratch demo database, writes its
 * path to the configuration, opens a session on it and runs its SQL through that handle. The
 * fixtures build on it in order: ModuleTest creates the host and then starts the module, and
 * AttachedModuleTest also passes the handle to DBSync. The two free functions at the end help
 * tests compare what the error dialog showed with the message table.
 */
#include "ModuleTestSupport.h"

#include "QuerySupport.h"

#include "errors/U_Erro.h"

#include "Config.h"
#include "TDatabase.h"
#include "TMemo.h"

#include <QRegularExpression>

namespace moduletest {

HostDatabase::HostDatabase() : scratch_(mixcorte::server::Content::DemoData, QStringLiteral("host_scratch"))
{
    vdb::setConfigValue(QStringLiteral("SERVER_NAME"), scratch_.path());
    const QByteArray params = scratch_.params().join(u'\n').toUtf8();
    handle_ = vdb_open("ORACLE", params.constData());
    // Throwing here skips the destructor, but there is no handle to close, and scratch_, already
    // complete, is still destroyed.
    if (!handle_) throw std::runtime_error(vdb_last_error());
    // A host enables the role before anything else; on a server nothing of the module is reachable without it.
    if (mixcorte::server::ScratchDatabase::onServer()) enableRole();
}

void HostDatabase::enableRole() const
{
    exec(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ") + vdb::configValue(QStringLiteral("ROLE_PASSWORD")));
}

HostDatabase::~HostDatabase()
{
    close();
}

vdb::Connection& HostDatabase::session() const
{
    vdb::Connection* connection = vdb::Session::Default().ConnectionOf(handle_);
    if (!connection) throw std::runtime_error("the host's database is closed");
    return *connection;
}

void HostDatabase::exec(const QString& sql, const vdb::ParamList& params) const
{
    session().execute(sql, params);
}

vdb::Variant HostDatabase::value(const QString& sql, const vdb::ParamList& params) const
{
    const std::unique_ptr<vdb::Cursor> cursor = session().open(sql, params);
    // A row whose first column is null gives the same result as no row.
    return cursor->next() ? cursor->value(0) : vdb::Variant();
}

void HostDatabase::writeParameter(const QString& name, const vdb::Variant& value, int order) const
{
    exec(QStringLiteral("insert into vorta.vorta_session (name, c_value, n_value) values (:name, :value, :n)"),
         {{QStringLiteral("name"), QStringLiteral("*BDE*") + name},
          {QStringLiteral("value"), value},
          {QStringLiteral("n"), order}});
}

int HostDatabase::parameterRows() const
{
    return value(QStringLiteral("select count(*) from vorta.vorta_session where name like '*BDE*%'")).toInt();
}

void HostDatabase::prepareSession(int company) const
{
    enableRole();
    exec(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), company}});
}

void HostDatabase::close()
{
    if (handle_) vdb_close(handle_);
    // Clearing the handle makes a second call do nothing, so a test may close the host early and
    // leave the destructor to run.
    handle_ = nullptr;
}

void ModuleTest::SetUp()
{
    UiTest::SetUp();
    host = std::make_unique<HostDatabase>();
    mixcorte::StartUp();
}

void ModuleTest::TearDown()
{
    // LibExit comes first, while the host's session is still there; the database goes last.
    LibExit();
    UiTest::TearDown();
    host.reset();
}

void AttachedModuleTest::SetUp()
{
    ModuleTest::SetUp();
    DBSync(0, host->handle(), 0);
}

void readModalErrorDialog(ErrorDialogSeen& seen)
{
    // The step runs later and holds a reference, so `seen` must outlive the modal loop.
    ModalDriver::Enqueue([&seen](QWidget* modal) {
        if (modal == F_Erro) {
            ++seen.times;
            seen.text = F_Erro->Memo1->Text();
        }
        if (auto* form = qobject_cast<TForm*>(modal)) form->SetModalResult(mrOk);
    });
}

QStringList serverWording(const QString& pattern)
{
    const vdb::Variant wording = testsupport::selectValue(
        QStringLiteral("select MENSAGEM from VORTA.MENSAGEM_ERRO where PADRAO = :p"), {{QStringLiteral("p"), pattern}});
    // CR LF is tried first, so "a\r\nb" gives two lines without an empty one between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return wording.toString().split(lineBreak);
}

} // namespace moduletest
