#pragma once

// The lookup dialog that hands back a list: it shows the rows of a caller's
// SELECT in a grid view, with the search panel of TF_PesquisaGlobal5, and
// returns the result column's values of the chosen rows as texts. Two
// options: multi-selection (a check column over the statement's first column
// SEL, with tick all, untick all and invert), and a situation filter over an
// active/inactive column ("Ativos" / "Inativos", inactive rows in red).
// The caller passes its parameters in parametrosPesquisa; every call starts
// from their defaults plus what the caller set just before it.

#include "PesquisaGlobalBase.h"

#include "TCheckBox.h"
#include "TUpdateSQL.h"
#include "TcxGrid.h"
#include "TcxGridTableView.h"

#include <QStringList>
#include <array>
#include <memory>

struct TParametrosPesquisa {
    // The caller's SELECT statement.
    QString Sql;
    // 1-based position of the column whose values are returned, counted
    // among the columns after SEL in multi-selection mode, among all
    // columns otherwise.
    vdb::Variant ResultField = 1;
    // 1-based position of the preselected search column, counted after the
    // situation column and SEL have been taken out of the list.
    vdb::Variant DefaultField = 2;
    // 1-based position of the preselected match mode ("Iniciado",
    // "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>").
    vdb::Variant DefaultOperator = 3;
    // Name of the situation column (1 active, 0 inactive, standing last), in
    // upper case; empty for none.
    QString nomeCampoAtivo;
    // Carried along; the dialog always offers the search panel.
    pgStyle Style = pgWordSearch;
    // The statement's first column is SEL (1 ticked, 0 not).
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaPainel {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(TComponentOwner* owner);

    vdb::TUpdateSQL* UPD_Query;
    TSpeedButton* B_Localiza = nullptr;
    TPanel* pnlAtivo = nullptr;
    TCheckBox* chkAtivos = nullptr;
    TCheckBox* chkInativos = nullptr;
    TcxGrid* cxGrid1 = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    TcxGridDBColumn* grdColunSelecionado = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column2 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column3 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column4 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column5 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column6 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column7 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column8 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column9 = nullptr;
    TcxGridDBColumn* cxGrid1DBTableView1Column10 = nullptr;
    TcxGridDBColumn* grdAtivo = nullptr;
    TcxGridLevel* cxGrid1Level1 = nullptr;
    TPanel* pnlMultiplasSelecao = nullptr;
    TSpeedButton* b_SelecionarTodos = nullptr;
    TSpeedButton* b_DesmarcarTodos = nullptr;
    TSpeedButton* b_InverterSelecao = nullptr;

    TParametrosPesquisa parametrosPesquisa;

    // Every parameter back to its default.
    void LimpaParametros();
    // The statement rebuilt from Sql, with the WHERE and ORDER BY markers,
    // and opened without condition.
    void MontaConsulta();

    // Shows the rows of parametrosPesquisa.Sql modally. Returns nullptr when
    // the user cancels or the call fails (nothing is shown then); otherwise
    // a new list, the caller's, with the result column's text of the chosen
    // rows (Null as the empty string) in the statement's order: the ticked
    // rows in multi-selection mode (the only row when there is one), the
    // current row otherwise. On return the parameters are at their defaults.
    std::unique_ptr<QStringList> Open();

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void B_LocalizaClick(QObject* Sender);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void cxGrid1DBTableView1CustomDrawCell(TcxGridTableView* Sender, TcxGridCustomDrawCell& ACell);

    // Showing the dialog builds its grid first.
    void setVisible(bool visible) override;

protected:
    void CreateControls() override;
    TSpeedButton* SearchButton() const override { return B_Localiza; }
    QWidget* GridControl() const override { return cxGrid1DBTableView1; }

private:
    // The grid, its view and columns, and the ticking strip, unless built.
    void EnsureGrid();
    void CreateGrid();
    // The view's eleven columns in order: the check column, the nine data
    // columns, the situation column.
    std::array<TcxGridDBColumn*, 11> viewColumns() const;
    // Binds the statement's fields to the view's columns by position and
    // fills the search column list; raises when the statement has more
    // fields than the view has columns.
    void bindFields();
    // The situation condition that follows the statement's end.
    QString situationLine() const;
    // Sets SEL of every row the view shows, in display order, to what
    // `tick` makes of its value; the current row stays current.
    void tickRows(int (*tick)(int sel));
    void buildResult(QStringList& result);
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
