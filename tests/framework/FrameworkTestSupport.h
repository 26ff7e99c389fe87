#pragma once

// Screens of the framework on a fresh demo database whose connection is
// "Data_Base", as the module's data module names it.

#include "ScratchDatabase.h"
#include "UiTestSupport.h"

#include "TQuery.h"
#include "Variant.h"
#include "data/U_Datamodule_Library.h"

#include <memory>

namespace frameworktest {

class ScreenTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        database = std::make_unique<mixcorte::server::ScratchDatabase>();
    }

    void TearDown() override
    {
        UiTest::TearDown();
        database.reset();
    }

    // A statement on the shared connection.
    void exec(const QString& sql) const
    {
        vdb::TQuery query;
        query.DatabaseName = DataBaseAlias;
        query.SetSQL(sql);
        query.ExecSQL();
    }

    // The first column of the first row of a statement on the shared
    // connection; null without rows.
    vdb::Variant value(const QString& sql) const
    {
        vdb::TQuery query;
        query.DatabaseName = DataBaseAlias;
        query.SetSQL(sql);
        query.Open();
        return query.IsEmpty() ? vdb::Variant() : query.Fields(0)->Value();
    }

    // The server's permission flags of this session ("NULL" leaves one null).
    void setPermissions(const QString& noInsert, const QString& noUpdate, const QString& noDelete) const
    {
        exec(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_PERMISSOES(%1, %2, %3); END;").arg(noInsert, noUpdate, noDelete));
    }

    std::unique_ptr<mixcorte::server::ScratchDatabase> database;
};

} // namespace frameworktest
