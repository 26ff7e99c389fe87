#include "U_VORTA.h"

#include "Errors.h"
#include "U_Datamodule_Library.h"
#include "TQuery.h"

#include <QRegularExpression>

namespace {

std::unique_ptr<vdb::TQuery> newQuery(const QStringList& sql, const QString& databaseName = DataBaseAlias)
{
    auto query = std::make_unique<vdb::TQuery>();
    query->DatabaseName = databaseName;
    query->SetSQL(sql);
    return query;
}

// Only a to z: accented letters keep the case they were stored with.
QString raisePlainLetters(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

// Whether one field of the current record counts as changed, by the state
// the query is in.
bool fieldChanged(const vdb::TField& field, vdb::TDataSetState state, const vdb::FormatSettings& format)
{
    if (field.IsBlob()) return field.Modified();
    switch (state) {
    case vdb::TDataSetState::dsEdit:
        // Compared as text: null and an empty text are the same.
        return field.Value().toString(format) != field.OldValue().toString(format);
    case vdb::TDataSetState::dsInsert:
        return !field.IsNull();
    default:
        return false;
    }
}

} // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
    auto query = newQuery({QStringLiteral("select RAZAO_SOCIAL NOME from VORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    query->ParamByName(QStringLiteral("empresa")).SetAsFloat(codigoEmpresa);
    query->Open();
    if (query->IsEmpty()) return {};
    return raisePlainLetters(query->FieldByName(QStringLiteral("NOME"))->AsString());
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        auto query = newQuery({QStringLiteral("SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA"),
                               QStringLiteral(" WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA")});
        query->Open();
        if (query->IsEmpty()) return nullptr;
        const vdb::TField* logo = query->FieldByName(QStringLiteral("LOGOTIPO"));
        if (logo->IsNull()) return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(logo->Value().toBytes(), "BMP")) return nullptr;
        return image;
    } catch (...) {
        // A missing logo must never stop a report: the caller copes with none.
        return nullptr;
    }
}

vdb::Variant EmpresaAtual()
{
    auto query = newQuery({QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual")});
    query->Open();
    return vdb::Variant(query->FieldByName(QStringLiteral("EMPRESA"))->AsInteger());
}

double ProximoSequencial(const QString& nomeSequencia)
{
    const QString nome = nomeSequencia.trimmed();
    const vdb::Exception missing(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    // The name is pasted into the statement: only a schema-qualified name
    // goes in, never anything that would change the statement.
    static const QRegularExpression qualifiedName(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*\\.[A-Za-z][A-Za-z0-9_$#]*$"));
    if (!qualifiedName.match(nome).hasMatch()) throw missing;
    try {
        auto query = newQuery({QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")});
        query->Open();
        return query->FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
    } catch (const vdb::DatabaseError& e) {
        // A sequence that is not there is named to the user; any other
        // failure of the database (a full disk, a lock) keeps its own cause.
        if (e.message().contains(QLatin1String("ORA-02289"))) throw missing;
        throw;
    } catch (...) {
        throw missing;
    }
}

double DataHoraServidor()
{
    auto query = newQuery({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    query->Open();
    return query->FieldByName(QStringLiteral("Data"))->AsDateTime();
}

bool RegistroAlterado(vdb::TQuery* query)
{
    // A record being inserted into an empty query is not "empty".
    if (query == nullptr || !query->Active() || query->IsEmpty()) return false;
    const vdb::TDataSetState state = query->State();
    for (int i = 0; i < query->FieldCount(); ++i)
        if (fieldChanged(*query->Fields(i), state, query->Format())) return true;
    return false;
}

void LerParametrosSessao(QString& parametros)
{
    // This routine names the connection in lower case; aliases match regardless.
    auto query = newQuery({QStringLiteral("select * from vorta.vorta_session where name like '*BDE*%' order by n_value")},
                          QStringLiteral("data_base"));
    query->Open();
    QString lines;
    for (query->First(); !query->Eof(); query->Next()) {
        lines += query->FieldByName(QStringLiteral("name"))->AsString().remove(QStringLiteral("*BDE*"))
               + u'=' + query->FieldByName(QStringLiteral("c_value"))->AsString() + QStringLiteral("\r\n");
    }
    parametros = lines;
    query->Close();
    // The parameters can be read once only.
    query->SetSQL(QStringLiteral("delete vorta.vorta_session where name like '*BDE*%'"));
    query->ExecSQL();
}

vdb::Variant IIf(const vdb::Variant& condicao, const vdb::Variant& seVerdadeiro, const vdb::Variant& seFalso)
{
    // The platform's Boolean conversion refuses Null (the engine's own
    // toBool reads it as false).
    if (condicao.isNull())
        throw vdb::ConversionError(QStringLiteral("Could not convert variant of type (Null) into type (Boolean)"));
    return condicao.toBool() ? seVerdadeiro : seFalso;
}
