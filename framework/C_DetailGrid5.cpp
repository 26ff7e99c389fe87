/*
 * Edits one record of a dataset that belongs to the calling screen, in a modal window with save,
 * new and exit commands. An entry operation sets MainTable, prepares the dataset and calls
 * ShowModal; saving and deleting then post, send and commit in that order, and clear the cached
 * changes only after the commit. A view-only opening works through a flag: AlteraRegistro sets it,
 * FormActivate consumes it by parking the controls, and NovoRegistro gives them back. MainTable
 * must be set before the operations and helpers that use it run.
 */
#include "C_DetailGrid5.h"

#include "C_EntryGrid5.h"
#include "C_Form5.h"
#include "ControlEvents.h"
#include "FormParts.h"
#include "MessageDlg.h"
#include "StatementLayout.h"
#include "TDBGrid.h"
#include "TDatabase.h"
#include "TDBEdit.h"
#include "TScreen.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

// Compares the exact class name, so a grid class that reports a name of its own is not parked.
bool isParkedKind(const QString& className)
{
    return className == QLatin1String("TSpeedButton") || className == QLatin1String("TMenuItem") ||
           className == QLatin1String("TDBGrid");
}

} // namespace

// The parking area is sized at construction, so entry 0 exists from the start and can be used
// without a range check.
TF_DetailGrid5::TF_DetailGrid5(TComponentOwner* owner) : TForm(owner), SavedObjects(SavedObjectsCapacity)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetPosition(poScreenCenter);
    // Lets the form see keys before the focused control does, which FormKeyPress relies on.
    KeyPreview = true;

    Panel_ToolBar = WhitePanel(this, QStringLiteral("Panel_ToolBar"), alTop, 37);
    Panel_TopToolBar = WhitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), alTop, 5);
    ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonHeight(26);
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetColor(Qt::white);
    ToolBar1->setFixedHeight(30);
    SetAlign(ToolBar1, alTop);
    B_Novo = ToolBarButton(ToolBar1, QStringLiteral("B_Novo"), TCommand::New, QStringLiteral("&Novo"),
                           QStringLiteral("Gravar e inserir um registro"), true);
    B_Grava = ToolBarButton(ToolBar1, QStringLiteral("B_Grava"), TCommand::Save, QStringLiteral("&Grava"),
                            QStringLiteral("Gravar e fechar a tela"), true);
    B_Sair = ToolBarButton(ToolBar1, QStringLiteral("B_Sair"), TCommand::Exit, QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a janela"), true);
    Bevel_Panel = new TBevel(Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    Bevel_Panel->SetAlign(alBottom);
    Bevel_Panel->setFixedHeight(3);
    Bevel_Panel->SetShape(bsBottomLine);
    B_Novo->OnClick = [this](QObject* sender) { B_NovoClick(sender); };
    B_Grava->OnClick = [this](QObject* sender) { B_GravaClick(sender); };
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = PopupItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = PopupItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = PopupItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    Novo1->OnClick = [this](QObject* sender) { Novo1Click(sender); };
    Grava1->OnClick = [this](QObject* sender) { Grava1Click(sender); };
    Sair1->OnClick = [this](QObject* sender) { Sair1Click(sender); };
    SetPopupMenu(PopupMenu1);

    // This menu gets neither click handlers nor a control to belong to in this constructor.
    PopupMenu2 = new TPopupMenu(this, QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return));
    Exclui1 = PopupItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                        QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // The dispatcher is null when the library data module does not exist yet.
    siLang_F_DetailGrid5 = new TsiLang(this, DataModule_Library ? DataModule_Library->siLangDispatcher_Main : nullptr,
                                       QStringLiteral("TF_DetailGrid5"), QStringLiteral("siLang_F_DetailGrid5"));
    // N1 is left out because it is a separator with no text to translate.
    for (QObject* captioned :
         std::initializer_list<QObject*>{B_Novo, B_Grava, B_Sair, Novo1, Grava1, Sair1, Adiciona1, Modifica1, Exclui1})
        siLang_F_DetailGrid5->AddComponent(captioned);
    siLang_F_DetailGrid5->AddString(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"));
    siLang_F_DetailGrid5->AddString(QStringLiteral("IDS_1"), QStringLiteral("Dados alterados. Deseja gravar o registro?"));

    // The handlers are reached through virtual calls made when the event fires, so a descendant's
    // override runs without assigning the event again.
    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnActivate = [this](QObject* sender) { FormActivate(sender); };
    OnClose = [this](QObject* sender, TCloseAction& action) { FormClose(sender, action); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
}

// --- entry operations --------------------------------------------------------

void TF_DetailGrid5::NovoRegistro(vdb::TQuery*& MTable)
{
    // The steps depend on their order: the controls get their earlier state back before the screen
    // appears, and the record is inserted before ShowModal so the bound controls show it.
    // finishEdit then drops whatever was left unsaved.
    MainTable = MTable;
    readPermissions();
    unparkAll();
    Novo();
    ShowModal();
    finishEdit();
}

void TF_DetailGrid5::AlteraRegistro(vdb::TQuery*& MTable)
{
    // With no current record there is nothing to edit: the dataset would
    // turn the edit into an insert, past the insert permission.
    if (!MTable->Active() || MTable->IsEmpty())
        return;
    MainTable = MTable;
    readPermissions();
    // An earlier view-only opening moved the show handler into entry 0. It is put back here so
    // that FormShow runs for this opening too.
    if (!OnShow && SavedObjectsCount >= 1)
        OnShow = SavedObjects[0].OnShow;
    // Only requests the parking; FormActivate carries it out once the window comes up.
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    finishEdit();
}

// When Pergunta is false no question is asked and the caller's Retorno decides: mrYes deletes at
// once, any other value does nothing.
void TF_DetailGrid5::ExcluiRegistro(vdb::TQuery*& MTable, bool Pergunta, int Retorno)
{
    if (Pergunta)
        Retorno = MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_0")), mtConfirmation,
                             mbYes | mbNo);
    if (Retorno != mrYes)
        return;
    MainTable = MTable;
    vdb::TDatabase* db = database();
    // A transaction already under way is joined rather than nested, and it is then committed or
    // rolled back here along with the delete.
    if (!db->InTransaction())
        db->StartTransaction();
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        CallEvent(OnCommit, true);
        // Tested again because an OnCommit handler may have ended the transaction itself.
        if (db->InTransaction())
            db->Commit();
    } catch (...) {
        if (db->InTransaction())
            db->Rollback();
        // The rollback undoes only the database side; Cancela brings the row back into the
        // dataset.
        Cancela();
        throw;
    }
    // The cached change is cleared only after the commit, since until then a failure still needs
    // it to restore the record.
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::ConsultaRegistro(vdb::TQuery*& MTable)
{
    MainTable = MTable;
    TSpeedButton* buttons[] = {B_Grava, B_Novo};
    TMenuItem* items[] = {Grava1, Novo1};
    // The states are read before anything is disabled, and the guard puts them back after the
    // modal loop or an exception. A button that was already disabled therefore stays so.
    const bool buttonStates[] = {B_Grava->Enabled(), B_Novo->Enabled()};
    const bool itemStates[] = {Grava1->Enabled(), Novo1->Enabled()};
    const auto giveBack = qScopeGuard([&] {
        for (int i = 0; i < 2; ++i) {
            buttons[i]->SetEnabled(buttonStates[i]);
            items[i]->SetEnabled(itemStates[i]);
        }
    });
    for (int i = 0; i < 2; ++i) {
        buttons[i]->SetEnabled(false);
        items[i]->SetEnabled(false);
    }
    ShowModal();
}

// --- operations -----------------------------------------------------------------

void TF_DetailGrid5::Novo()
{
    try {
        MainTable->Insert();
    } catch (...) {
        // A record whose defaults could not be given (no key drawn) is not
        // left behind as a blank row.
        finishEdit();
        throw;
    }
}

void TF_DetailGrid5::Altera()
{
    MainTable->Edit();
}

// Expects the record in edit or insert state, because Post comes first. An exception raised by
// OnCommit cancels the save just as a database error does.
void TF_DetailGrid5::Grava()
{
    vdb::TDatabase* db = database();
    if (!db->InTransaction())
        db->StartTransaction();
    try {
        MainTable->Post();
        MainTable->ApplyUpdates();
        CallEvent(OnCommit, false);
        if (db->InTransaction())
            db->Commit();
    } catch (...) {
        if (db->InTransaction())
            db->Rollback();
        // Post has already left edit state by the time sending fails, so the record is reopened
        // for the user to correct and try again.
        Altera();
        throw;
    }
    MainTable->CommitUpdates();
}

// Cancel ends the edit in progress first; CancelUpdates then drops the changes already posted to
// the cache.
void TF_DetailGrid5::Cancela()
{
    MainTable->Cancel();
    MainTable->CancelUpdates();
}

// Takes the focus away so the control hands over its text, then returns it. The exit handler of a
// TDBEdit is detached meanwhile and called by hand, so that it runs once and its exception reaches
// the caller, stopping a save before Post.
void TF_DetailGrid5::ExecutaOnExit()
{
    QWidget* focused = ActiveControl();
    if (!focused)
        return;
    // Guarded because the exit handler may destroy the control; the restore step then does
    // nothing.
    QPointer<QWidget> control = focused;
    auto* dataEdit = focused->inherits("TDBEdit") ? qobject_cast<TDBEdit*>(focused) : nullptr;
    TNotifyEvent keptExit;
    if (dataEdit)
        keptExit = std::exchange(dataEdit->OnExit, nullptr);
    const auto restore = qScopeGuard([&] {
        if (!control)
            return;
        // The handler goes back before the focus does, and also when the handler raised.
        if (dataEdit)
            dataEdit->OnExit = keptExit;
        if (control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
            SetActiveControl(control);
    });
    SetActiveControl(nullptr);
    if (keptExit)
        keptExit(control.data());
}

// Sorts by rewriting the order line of the statement and opening the query again, so the rows are
// fetched anew. A grid whose dataset is not a TQuery is left as it is.
void TF_DetailGrid5::CliqueTitulo(TColumn* Column)
{
    Screen().SetCursor(crSQLWait);
    // Gives the normal cursor back on the early return and when the query fails.
    const auto restore = qScopeGuard([] { Screen().SetCursor(crDefault); });
    auto* query = qobject_cast<vdb::TQuery*>(Column->Grid()->DataSet());
    if (!query)
        return;
    QStringList lines = query->SQL();
    if (MarkerPosition(lines, OrderByMarker) == 0)
        lines << WhereMarker;
    ReplaceOrder(lines, OrderByLine(Column->FieldName()));
    query->SetSQL(lines);
    query->Open();
}

// --- handlers ---------------------------------------------------------------------

void TF_DetailGrid5::FormCreate(QObject* /*Sender*/)
{
    OnCommit = [](bool) {};
    // Remembers the control that is active at creation, so each later showing can start from the
    // same field.
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(QObject* /*Sender*/)
{
    // The field may have been destroyed, disabled or hidden since creation, and is then skipped.
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible())
        FirstTabField->setFocus();
}

void TF_DetailGrid5::FormActivate(QObject* /*Sender*/)
{
    if (!SaveObjectsNow)
        return;
    raise();
    activateWindow();
    // Emptying OnShow keeps the show handler from running while the controls are parked; entry 0
    // holds it until AlteraRegistro or unparkAll puts it back.
    SavedObjects[0].OnShow = std::exchange(OnShow, nullptr);
    // Parked again before any NovoRegistro: the entries kept so far stay.
    SavedObjectsCount = std::max(SavedObjectsCount, 1);
    for (int i = 0; i < ComponentCount(); ++i)
        park(Components(i));
    // Cleared so that coming back to the window does not repeat this; a second pass would
    // overwrite the handler in entry 0 with an empty one.
    SaveObjectsNow = false;
}

// Decides whether the window may close with unsaved changes. Without update permission it closes
// with no question, and the entry operation discards the edit afterwards.
void TF_DetailGrid5::FormClose(QObject* /*Sender*/, TCloseAction& Action)
{
    if (!MainTable || NO_Update)
        return;
    // Text still being typed must reach the record first, or the test for changes below would miss
    // it.
    if (editing())
        ExecutaOnExit();
    // Changes may be posted but not sent, or still sit in the open record; either one brings up
    // the question. A record opened and left untouched closes silently.
    if (!MainTable->CachedUpdates || (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)))
        return;
    const int answer =
        MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_1")), mtConfirmation, mbYesNoCancel);
    switch (answer) {
    case mrYes: Grava(); break;
    case mrNo: Cancela(); break;
    // Cancel, or dismissing the box, keeps the window open with the edit intact.
    default: Action = caNone; break;
    }
}

void TF_DetailGrid5::FormKeyPress(QObject* /*Sender*/, QChar& Key)
{
    EnterMovesOn(*this, Key, true);
}

// Saves and starts the next record without closing. If Grava raises, no new record is inserted.
// The show handler is called by hand because the window is already visible, which puts the focus
// back on the first field.
void TF_DetailGrid5::B_NovoClick(QObject* Sender)
{
    ExecutaOnExit();
    Grava();
    Novo();
    CallEvent(OnShow, Sender);
}

void TF_DetailGrid5::B_GravaClick(QObject* /*Sender*/)
{
    // Committed before Close, so FormClose normally finds nothing pending and asks nothing. A
    // failed save raises past Close and leaves the screen open.
    ExecutaOnExit();
    Grava();
    Close();
}

// Leaves the decision about unsaved changes to FormClose.
void TF_DetailGrid5::B_SairClick(QObject* /*Sender*/)
{
    Close();
}

// The menu items press the matching buttons, so a descendant that overrides a button's handler
// changes the shortcut as well.
void TF_DetailGrid5::Novo1Click(QObject* /*Sender*/)
{
    B_Novo->Click();
}

void TF_DetailGrid5::Grava1Click(QObject* /*Sender*/)
{
    B_Grava->Click();
}

void TF_DetailGrid5::Sair1Click(QObject* /*Sender*/)
{
    B_Sair->Click();
}

// --- helpers --------------------------------------------------------------------------

void TF_DetailGrid5::readPermissions()
{
    const TPermissoes permissions = LePermissoes(this);
    NO_Insert = permissions.NO_Insert;
    NO_Update = permissions.NO_Update;
    NO_Delete = permissions.NO_Delete;
}

void TF_DetailGrid5::unparkAll()
{
    if (SavedObjectsCount >= 1)
        OnShow = SavedObjects[0].OnShow;
    // Starts at 1 because entry 0 holds the form's handler, not a control.
    for (int i = 1; i < SavedObjectsCount; ++i) {
        const TSavedObject& saved = SavedObjects[static_cast<size_t>(i)];
        // The control was destroyed while parked, so there is nothing to give back.
        if (!saved.SavedObject)
            continue;
        // The stored name was an exact class match when the control was parked, which is what
        // makes the unchecked casts here valid.
        if (saved.SavedClass == QLatin1String("TSpeedButton"))
            static_cast<TSpeedButton*>(saved.SavedObject.data())->SetEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String("TMenuItem"))
            static_cast<TMenuItem*>(saved.SavedObject.data())->SetEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String("TDBGrid"))
            static_cast<TDBGrid*>(saved.SavedObject.data())->SetReadOnly(saved.ReadOnly);
    }
    // Only the count is reset; the entries keep their storage and are overwritten by the next
    // parking.
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

void TF_DetailGrid5::park(QObject* component)
{
    const QString className = QString::fromLatin1(component->metaObject()->className());
    // The exit button and its menu item stay enabled, so a view-only screen can still be left.
    if (!isParkedKind(className) || component == B_Sair || component == Sair1)
        return;
    // A control still parked by an earlier view-only opening keeps the state
    // it had before that first parking, so that the next NovoRegistro gives
    // back what the user may do rather than "disabled".
    if (!isParked(component))
        keepState(component, className);
    if (auto* button = qobject_cast<TSpeedButton*>(component))
        button->SetEnabled(false);
    else if (auto* item = qobject_cast<TMenuItem*>(component))
        item->SetEnabled(false);
    else if (auto* grid = qobject_cast<TDBGrid*>(component))
        grid->SetReadOnly(true);
}

// A destroyed control leaves a null pointer in its entry, which matches no live component.
bool TF_DetailGrid5::isParked(const QObject* component) const
{
    for (int i = 1; i < SavedObjectsCount; ++i)
        if (SavedObjects[static_cast<size_t>(i)].SavedObject == component)
            return true;
    return false;
}

void TF_DetailGrid5::keepState(QObject* component, const QString& className)
{
    // Entries 0 to 512 fill the initial 513 places. The next control finds the count at 513,
    // doubles the area to 1026 and takes index 513.
    if (SavedObjectsCount >= static_cast<int>(SavedObjects.size()))
        SavedObjects.resize(SavedObjects.size() * 2);
    // Taken after the resize, which may move the entries and would leave an earlier reference
    // dangling.
    TSavedObject& saved = SavedObjects[static_cast<size_t>(SavedObjectsCount)];
    // Wipes what an earlier parking left in this place, so its old flags do not mix with the new
    // state.
    saved = TSavedObject{};
    saved.SavedObject = component;
    saved.SavedClass = className;
    if (auto* button = qobject_cast<TSpeedButton*>(component))
        saved.Enabled = button->Enabled();
    else if (auto* item = qobject_cast<TMenuItem*>(component))
        saved.Enabled = item->Enabled();
    else if (auto* grid = qobject_cast<TDBGrid*>(component))
        saved.ReadOnly = grid->ReadOnly();
    ++SavedObjectsCount;
}

// Harmless after a save, which leaves the record in browse state; otherwise it discards the open
// edit or the inserted row.
void TF_DetailGrid5::finishEdit()
{
    if (editing())
        MainTable->Cancel();
}

bool TF_DetailGrid5::editing() const
{
    const vdb::TDataSetState state = MainTable->State();
    return state == vdb::TDataSetState::dsEdit || state == vdb::TDataSetState::dsInsert;
}

// Transactions run on the dataset's own connection, so they cover the changes it sends.
vdb::TDatabase* TF_DetailGrid5::database() const
{
    return MainTable->Database();
}
