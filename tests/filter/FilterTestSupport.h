#pragma once

#include "ScratchDatabase.h"
#include "UiTestSupport.h"

#include "framework/C_FiltroGlobal2.h"

#include "MessageResponder.h"
#include "ModalDriver.h"
#include "TApplication.h"
#include "TField.h"
#include "TQuery.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace filtertest {

// One criterion row as the user leaves it.
struct Criterion {
    const char* conector;
    const char* campo;
    const char* operador;
    const char* valor1 = "";
    const char* valor2 = "";
};

// The base SELECT of the main query: a derived table over the accounting
// inconsistencies, which have a number (CHAVE, CODIGO_EMPRESA), a date
// (DATA) and texts (ESPECIE, DOCUMENTO).
inline QStringList baseSelect()
{
    return {QStringLiteral("SELECT TMP.CHAVE, TMP.CODIGO_EMPRESA, TMP.DATA, TMP.ESPECIE, TMP.DOCUMENTO"),
            QStringLiteral("FROM (SELECT CHAVE, CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO"),
            QStringLiteral("FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO) TMP")};
}

inline QStringList orderingPart()
{
    return {QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"CHAVE\"")};
}

// The demo database with four inconsistency rows (keys 1 to 4, the texts
// chosen to catch quoting and marker faults), the main query on them,
// ordered by key, and a filter dialog whose criteria are open and empty.
class FilterTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        database = std::make_unique<mixcorte::server::ScratchDatabase>();
        const char* rows[] = {
            "1, 1, TO_DATE('31/12/2023', 'DD/MM/YYYY'), 'ab', 'ab'",
            "2, 2, TO_DATE('01/01/2024', 'DD/MM/YYYY'), 'xaby', 'O''Brien'",
            "3, 3, TO_DATE('15/06/2024', 'DD/MM/YYYY'), 'yab', 'x; DROP TABLE VORTA_PCP.MIX_CORTE; --'",
            "4, NULL, NULL, NULL, 'a/* Clausula ORDER BY */b'",
        };
        exec(QStringLiteral("DELETE FROM VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
        for (const char* row : rows)
            exec(QStringLiteral("INSERT INTO VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                "(CHAVE, CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO) VALUES (%1)")
                     .arg(QString::fromUtf8(row)));
        mainQuery = std::make_unique<vdb::TQuery>();
        mainQuery->DatabaseName = QStringLiteral("Data_Base");
        mainQuery->SetSQL(baseSelect() + orderingPart());
        mainQuery->Open();
        newDialog();
    }

    void TearDown() override
    {
        UiTest::TearDown();
        mainQuery.reset();
        database.reset();
    }

    void newDialog()
    {
        if (dialog)
            dialog->Free();
        dialog = CreateForm<TF_FiltroGlobal2>(&Application());
        dialog->Q_Criterio->Open();
    }

    void exec(const QString& sql) const
    {
        vdb::TQuery statement;
        statement.DatabaseName = QStringLiteral("Data_Base");
        statement.SetSQL(sql);
        statement.ExecSQL();
    }

    void add(const Criterion& c) const
    {
        vdb::TQuery* q = dialog->Q_Criterio;
        q->Append();
        q->FieldByName(QStringLiteral("CONECTOR"))->SetAsString(QString::fromUtf8(c.conector));
        q->FieldByName(QStringLiteral("CAMPO"))->SetAsString(QString::fromUtf8(c.campo));
        q->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QString::fromUtf8(c.operador));
        q->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QString::fromUtf8(c.valor1));
        q->FieldByName(QStringLiteral("VALOR2"))->SetAsString(QString::fromUtf8(c.valor2));
        q->Post();
    }

    // Runs Filtro; `inDialog` runs inside the modal dialog, then OK is
    // clicked.
    void accept(std::function<void(TF_FiltroGlobal2*)> inDialog = {})
    {
        ModalDriver::Enqueue([inDialog](QWidget* modal) {
            auto* shown = static_cast<TF_FiltroGlobal2*>(modal);
            if (inDialog)
                inDialog(shown);
            shown->B_OK->Click();
        });
        dialog->Filtro(*mainQuery);
    }

    void cancel()
    {
        ModalDriver::Enqueue([](QWidget* modal) { static_cast<TF_FiltroGlobal2*>(modal)->B_Cancela->Click(); });
        dialog->Filtro(*mainQuery);
    }

    // The keys of the main query's rows, in its order.
    std::vector<int> keys() const
    {
        std::vector<int> found;
        for (mainQuery->First(); !mainQuery->Eof(); mainQuery->Next())
            found.push_back(mainQuery->FieldByName(QStringLiteral("CHAVE"))->AsInteger());
        return found;
    }

    std::unique_ptr<mixcorte::server::ScratchDatabase> database;
    std::unique_ptr<vdb::TQuery> mainQuery;
    TF_FiltroGlobal2* dialog = nullptr;
};

} // namespace filtertest
