#pragma once

// The base of the edit screens a browse screen opens for one record of its
// own dataset. The screen edits the browse dataset's current record in
// place (the descendant's data-aware controls are bound to the browse
// screen's data source), saves it inside a transaction on the shared
// connection and closes.
//
// Entry operations (the outcome is the state of the dataset on return:
// saved changes are sent and committed and the record is in browse state;
// unsaved changes are discarded):
// - NovoRegistro: reads the permissions, unparks what a view-only opening
//   parked, inserts a record and shows the screen modally;
// - AlteraRegistro: reads the permissions, puts the record into edit state
//   and shows the screen modally; without update permission the screen
//   parks its buttons, menu items and plain data grids when it activates
//   (view-only);
// - ExcluiRegistro: deletes the record in a transaction without showing the
//   screen; a failure rolls back and the record is back with nothing cached;
// - ConsultaRegistro: shows the record unchanged with saving disabled.
//
// The questions this base asks (IDS_0, IDS_1) are in the active language,
// and so are their boxes' titles and buttons, as every box of the module.

#include "TBevel.h"
#include "TColumn.h"
#include "TForm.h"
#include "TMenuItem.h"
#include "TPanel.h"
#include "TPopupMenu.h"
#include "TQuery.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "TsiLang.h"

#include <QPointer>
#include <functional>
#include <vector>

// One parked control (entries 1 and up) or, in entry 0, the form's show
// handler while it is parked.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    TNotifyEvent OnShow;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
};

// The parking area: entry 0 and 512 entries for controls. A screen with more
// controls to park grows it, so that every one of them is parked and given
// back.
using TSavedObjects = std::vector<TSavedObject>;
inline constexpr int SavedObjectsCapacity = 513;

class TF_DetailGrid5 : public TForm {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(TComponentOwner* owner);

    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* B_Novo;
    TSpeedButton* B_Grava;
    TSpeedButton* B_Sair;
    TBevel* Bevel_Panel;
    TPopupMenu* PopupMenu1;
    TMenuItem* Novo1;
    TMenuItem* Grava1;
    TMenuItem* N1;
    TMenuItem* Sair1;
    TPopupMenu* PopupMenu2;
    TMenuItem* Adiciona1;
    TMenuItem* Modifica1;
    TMenuItem* Exclui1;
    TsiLang* siLang_F_DetailGrid5;

    // The browse dataset the screen works on (not owned).
    vdb::TQuery* MainTable = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QPointer<QWidget> FirstTabField;
    // Runs inside the save and delete transactions once the changes are
    // sent, before the commit: true for a delete, false for a save.
    std::function<void(bool)> OnCommit;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;

    // --- entry operations ---------------------------------------------------
    void NovoRegistro(vdb::TQuery*& MTable);
    void AlteraRegistro(vdb::TQuery*& MTable);
    void ExcluiRegistro(vdb::TQuery*& MTable, bool Pergunta, int Retorno);
    void ConsultaRegistro(vdb::TQuery*& MTable);

    // --- operations -----------------------------------------------------------
    void Novo();
    void Altera();
    // Saves the record in a transaction (started when none is active): post,
    // send, OnCommit(false), commit. A failure rolls back, puts the record
    // back into edit state with its change kept, and goes on to the caller.
    void Grava();
    // Drops every cached change of MainTable and the edit in progress.
    void Cancela();
    // Makes a pending edit of the focused control reach the dataset.
    void ExecutaOnExit();
    // Re-sorts the query of a plain data grid by the clicked column.
    void CliqueTitulo(TColumn* Column);

    // --- handlers ---------------------------------------------------------------
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormActivate(QObject* Sender);
    virtual void FormClose(QObject* Sender, TCloseAction& Action);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_NovoClick(QObject* Sender);
    virtual void B_GravaClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    void Novo1Click(QObject* Sender);
    void Grava1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

private:
    void readPermissions();
    void unparkAll();
    void park(QObject* component);
    bool isParked(const QObject* component) const;
    // Fills the next parking entry with the control and its present state.
    void keepState(QObject* component, const QString& className);
    void finishEdit();
    bool editing() const;
    vdb::TDatabase* database() const;
};
