#pragma once

// The base of every list ("browse") screen: the main query MainTable and its
// data source, a tool bar of speed buttons with a popup menu that repeats
// them, the user's permissions read at every show, re-sorting by a click on
// a column title, the remembered filter criteria and printing of the grid.
// A derived screen adds a grid on DS_MainTable, writes MainTable's statement
// and update statements, binds B_NovoClick and replaces the handlers that
// need a detail screen.

#include "TBevel.h"
#include "TColumn.h"
#include "TDBGrid.h"
#include "TDataSource.h"
#include "TForm.h"
#include "TMenuItem.h"
#include "TPanel.h"
#include "TPopupMenu.h"
#include "TQuery.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "TToolButton.h"
#include "TUpdateSQL.h"
#include "TcxGridBandedTableView.h"
#include "TcxGridTableView.h"
#include "TsiLang.h"

#include <QStringList>
#include <memory>

class TF_FiltroGlobal2;

// The user's permissions as the server package gives them: a flag is set
// exactly when its value is 1.
struct TPermissoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Reads the permissions with a temporary query owned by `owner` on the
// module's connection; database errors reach the caller.
TPermissoes LePermissoes(QObject* owner);

// The statement layout of sorting: the lines of a statement with its
// ordering part ("/* Clausula ORDER BY */" to the end) replaced by one that
// orders by `fieldName` in double quotes (a double quote inside is doubled),
// followed by " " and `direction` when one is given. The WHERE marker is
// added when the statement has none.
QStringList OrdenaPorCampo(QStringList lines, const QString& fieldName, const QString& direction = {});
// The last line of such an ordering part: "ORDER BY", the quoted name and
// the direction, if any.
QString LinhaOrderBy(const QString& fieldName, const QString& direction = {});

// Replaces the rows of `destination` (reopened, so empty) by copies of every
// row of `source`, field by field in order.
void CopiaCriterios(vdb::TQuery* destination, vdb::TQuery* source);

class TF_EntryGrid5 : public TForm {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(TComponentOwner* owner);
    ~TF_EntryGrid5() override;

    // --- tool bar -------------------------------------------------------------
    TPanel* Template_Panel1;
    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TToolButton* Template_Separator1;
    TSpeedButton* B_Novo;
    TSpeedButton* B_Altera;
    TSpeedButton* B_Exclui;
    TToolButton* Template_Separator2;
    TSpeedButton* B_Localiza;
    TSpeedButton* B_Pesquisa_Principal;
    TSpeedButton* B_Filtro;
    TSpeedButton* B_Print;
    TToolButton* Template_Separator3;
    TSpeedButton* B_Sair;
    TBevel* Bevel_Panel;

    // --- popup menu -----------------------------------------------------------
    TPopupMenu* PopupMenu1;
    TMenuItem* Novo1;
    TMenuItem* Altera1;
    TMenuItem* Exclui1;
    TMenuItem* N1;
    TMenuItem* Filtro1;
    TMenuItem* Imprime1;
    TMenuItem* N2;
    TMenuItem* Sair1;

    // --- data -----------------------------------------------------------------
    vdb::TQuery* MainTable;
    vdb::TUpdateSQL* UPD_MainTable;
    vdb::TDataSource* DS_MainTable;
    vdb::TQuery* Q_Criterio_Filtro2;
    vdb::TUpdateSQL* Upd_Criterio;
    TsiLang* siLang_F_EntryGrid5;

    // The grid the print command lists: the first one set, in this order.
    TDBGrid* Grid = nullptr;
    TcxGridDBTableView* cxGridTV = nullptr;
    TcxGridDBBandedTableView* cxGridBandTV = nullptr;

    // --- handlers ---------------------------------------------------------------
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormClose(QObject* Sender, TCloseAction& Action);
    virtual void FormDestroy(QObject* Sender);
    // Enter moves to the next control; in a plain data grid it moves the
    // grid's selected column instead and reaches the grid.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_AlteraClick(QObject* Sender);
    virtual void B_ExcluiClick(QObject* Sender);
    // No control keeps the focus, so that an unfinished edit is given up.
    virtual void B_LocalizaClick(QObject* Sender);
    virtual void B_FiltroClick(QObject* Sender);
    virtual void B_PrintClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    // Each performs the click of its button, so the handler bound to the
    // button now runs.
    void Novo1Click(QObject* Sender);
    void Altera1Click(QObject* Sender);
    void Exclui1Click(QObject* Sender);
    void Filtro1Click(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    virtual void MainTableAfterOpen(vdb::TDataSet* DataSet);
    virtual void MainTableAfterPost(vdb::TDataSet* DataSet);
    virtual void MainTableAfterDelete(vdb::TDataSet* DataSet);

    // Enables the tool bar and menu by the permissions and by whether
    // MainTable has rows; a hidden button keeps its state.
    void Ativa_Desativa_Botoes();

    // Re-sorts the query of a plain data grid by the clicked column (bind
    // it to the grid's title click).
    void CliqueTitulo(TColumn* Column);
    // Re-sorts the query of a table view of this screen by the view's
    // focused column: "DESC" when that column is sorted ascending in the
    // view, else "ASC" (bind it to the view's column-header click).
    void CliqueTituloCxGrid(TcxGridTableView* pGrid, TcxCustomGridColumn* Column);

    bool NO_Insert() const { return permissions_.NO_Insert; }
    bool NO_Update() const { return permissions_.NO_Update; }
    bool NO_Delete() const { return permissions_.NO_Delete; }

private:
    void reorder(vdb::TDataSet* dataSet, const QString& fieldName, const QString& direction);

    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    TPermissoes permissions_;
    // Recomputes the buttons whenever MainTable's rows change as a whole,
    // also when no open, post or delete event runs (a failed delete that
    // is cancelled brings its row back).
    class RowsWatch;
    std::unique_ptr<RowsWatch> rowsWatch_;
};
