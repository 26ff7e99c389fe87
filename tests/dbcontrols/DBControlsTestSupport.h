#pragma once

#include "ScratchDatabase.h"
#include "UiTestSupport.h"

#include "TDataSource.h"
#include "TField.h"
#include "TForm.h"
#include "TQuery.h"

#include <memory>

namespace dbcontrolstest {

// The demo database's cut mixes, 1 to 3, in a query with cached updates
// (changes stay in memory), and a form to put controls on.
class DBControlsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        database = std::make_unique<mixcorte::server::ScratchDatabase>();
        query.DatabaseName = QStringLiteral("Data_Base");
        query.SetSQL(QStringLiteral("SELECT ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM FROM VORTA_PCP.MIX_CORTE "
                                    "ORDER BY ID_MIX_CORTE"));
        query.CachedUpdates = true;
        source.SetDataSet(&query);
        form = std::make_unique<TForm>();
        form->SetClientSize(420, 200);
    }

    void TearDown() override
    {
        form.reset();
        query.Close();
        UiTest::TearDown();
        database.reset();
    }

    void exec(const QString& sql)
    {
        vdb::TQuery statement;
        statement.DatabaseName = QStringLiteral("Data_Base");
        statement.SetSQL(sql);
        statement.ExecSQL();
    }

    // A query with no rows and one text column, as a list of criteria is.
    void useEmptyTextQuery()
    {
        query.Close();
        query.SetSQL(QStringLiteral("select rpad(' ',40) valor1 from dual where 1 = 0"));
    }

    QString descricaoAt(int recNo) const
    {
        return query.FieldByName(QStringLiteral("DESCRICAO"))->DisplayTextAt(recNo);
    }

    std::unique_ptr<mixcorte::server::ScratchDatabase> database;
    vdb::TQuery query;
    vdb::TDataSource source;
    std::unique_ptr<TForm> form;
};

} // namespace dbcontrolstest
