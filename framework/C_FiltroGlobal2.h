#pragma once

// The filter dialog behind a browse screen's filter button. The user writes
// selection criteria as rows of connector ("E", "OU"), field, operator and
// one or two values. Filtro turns the rows into the filter part of the
// browse screen's main query, trial-runs the new statement so that it can
// return no rows, and only when the trial opens replaces the main query's
// statement and reopens it.
//
// Values never leave their literal: a text is quoted with its quotes
// doubled, a number must be a plain decimal number, a date a valid date in
// the module's date format, and a value that cannot be a literal of its
// field's type is refused with a message before anything runs.

#include "TBevel.h"
#include "TDBComboBox.h"
#include "TDBCtrlGrid.h"
#include "TDBEdit.h"
#include "TDBNavigator.h"
#include "TForm.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TSpeedButton.h"
#include "TToolBar.h"

#include "TDataSource.h"
#include "TQuery.h"
#include "TUpdateSQL.h"
#include "Variant.h"

#include <QStringList>
#include <vector>

class TF_FiltroGlobal2 : public TForm {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(TComponentOwner* owner);

    // The criterion rows: five text columns CONECTOR, CAMPO, OPERADOR,
    // VALOR1 and VALOR2, kept in memory only.
    vdb::TQuery* Q_Criterio;
    vdb::TDataSource* DS_Criterio;
    vdb::TUpdateSQL* Upd_Criterio;
    // Runs the trial of a new statement.
    vdb::TQuery* QryTeste;

    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* B_OK;
    TSpeedButton* B_Cancela;
    TBevel* Bevel_Panel;
    TPanel* Panel_Criterio;
    TPanel* Panel_Cabecalho;
    TLabel* Label5;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TDBNavigator* DBNavigator1;
    TDBCtrlGrid* DBCtrlGrid1;
    TDBComboBox* DBComboBox3;
    TDBComboBox* DBComboBox1;
    TDBComboBox* DBComboBox2;
    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;

    // True when the last Filtro call replaced and reopened the main query.
    bool OK = false;

    // Runs the dialog modally on the criteria in Q_Criterio (open; the
    // caller fills it before and reads it after). On OK with valid criteria
    // whose trial opens, MTable gets the new filter part (the base SELECT and
    // the ordering part stay), its parameters keep their values, it is
    // reopened and OK becomes true. A cancelled dialog, a refused value or a
    // failed trial leave MTable as it was (with a message for the last two).
    // A failure to reopen MTable reaches the caller.
    void Filtro(vdb::TQuery& MTable);

    void B_OK1Click(QObject* Sender);
    void B_Cancela1Click(QObject* Sender);
    // Defaults of a new row: connector "E", operator "IGUAL" and, when the
    // field box shows no entry, the main query's first field.
    void Q_CriterioAfterInsert(vdb::TDataSet* DataSet);
    // "NULO" takes no value and only "ENTRE" takes a second one.
    void DBEdit1Click(QObject* Sender);
    void DBEdit2Click(QObject* Sender);
    void DBComboBox2Change(QObject* Sender);

private:
    // Opens the query with the saved parameter values and closes it again;
    // whether it opened.
    bool TestaCriterio(vdb::TQuery& query);
    void saveParameters(vdb::TQuery& query);
    void restoreParameters(vdb::TQuery& query) const;
    // The condition lines of the criterion rows, in row order; false (after
    // telling the user) when a value cannot be a literal of its field.
    bool conditionLines(const vdb::TQuery& MTable, QStringList& lines);

    void buildToolBar();
    void buildCriteria();
    void buildRowControls();

    std::vector<vdb::Variant> ParametersValues;
    QString CampoDefault;
};

// The statement of a criteria dataset (no rows; the five columns of a
// criterion row) and the update statements that keep its rows in memory.
// Shared by the dialog and the browse screens that remember criteria.
QStringList CriteriaStatement();
void SetCriteriaUpdates(vdb::TUpdateSQL& update);

// The operator words of a criterion, in their display order.
QStringList CriterionOperators();
