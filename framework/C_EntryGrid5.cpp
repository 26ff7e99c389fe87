/*
 * Builds a list screen and keeps its commands in step with the data. Showing the form opens the
 * remembered criteria, reads the permissions and then opens MainTable; later changes of its rows
 * arrive through its events and RowsWatch and end in Ativa_Desativa_Botoes, which works from
 * permissions_ and the presence of rows. Sorting and filtering both rewrite the query's SQL text
 * and find their parts by marker comments, so the WHERE marker has to stand before the ORDER BY
 * marker. The filter dialog lives for one click: the criteria are copied into it and, once a
 * filter was applied, back into Q_Criterio_Filtro2.
 */
#include "C_EntryGrid5.h"

#include "C_FiltroGlobal2.h"
#include "C_Form5.h"
#include "U_Listagem5.h"
#include "FormParts.h"
#include "MessageDlg.h"
#include "StatementLayout.h"
#include "TApplication.h"
#include "TScreen.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_VORTA.h"

#include <QScopeGuard>

namespace {

// The flags are prohibitions, so the NVL default of 0 means that a value the package leaves null
// forbids nothing.
constexpr QLatin1StringView permissionsSql{
    "SELECT NVL(vorta.pkg_vorta.get_NO_INSERT,0) NO_INSERT, NVL(vorta.pkg_vorta.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(vorta.pkg_vorta.get_NO_DELETE,0) NO_DELETE from DUAL"};

// The remembered criteria: five blank text columns and no rows.
QStringList criteriaSql()
{
    // The columns stand in the same order as in CriteriaStatement() of the filter dialog, because
    // CopiaCriterios copies by position. The rpad widths give the column sizes: 2 holds "E" or
    // "OU", and 15 holds the longest operator word, "MAIOR IGUAL", with 11 characters.
    return {
        QStringLiteral("select rpad(' ', 2) conector,"),
        QStringLiteral("       rpad(' ', 30) campo,"),
        QStringLiteral("       rpad(' ', 15) operador,"),
        QStringLiteral("       rpad(' ', 40) valor1,"),
        QStringLiteral("       rpad(' ', 40) valor2"),
        QStringLiteral("from dual"),
        QStringLiteral("where 1 = 0"),
    };
}

// The cursor shape for the length of a statement; back to the default at
// the end, also on failure.
class WaitCursor {
public:
    // The shape lasts as long as the object, so it must be a named local; an unnamed temporary
    // would put the default back before the statement runs.
    WaitCursor() { Screen().SetCursor(crHourGlass); }
    ~WaitCursor() { Screen().SetCursor(crDefault); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The popup items copy the state of their buttons, so the item of a hidden button keeps following
// the last state that button had.
void setEnabledWhileVisible(TSpeedButton* button, bool enabled)
{
    if (button->Visible())
        button->SetEnabled(enabled);
}

} // namespace

// A link on the screen's data source that turns its change notice into a call of
// Ativa_Desativa_Botoes. It holds a plain reference to the screen, so the screen has to outlive
// it; rowsWatch_ sees to that by owning it.
class TF_EntryGrid5::RowsWatch : public vdb::TDataLink {
public:
    RowsWatch(TF_EntryGrid5& screen, vdb::TDataSource& source) : screen_(screen) { source.AddLink(this); }

private:
    void DataSetChanged() override { screen_.Ativa_Desativa_Botoes(); }

    TF_EntryGrid5& screen_;
};

// The query is a local object, so it is gone on return and also when opening it throws. FormShow
// calls this anew at each show, so a permission changed on the server takes effect then.
TPermissoes LePermissoes(QObject* owner)
{
    vdb::TQuery query(owner);
    query.DatabaseName = DataBaseAlias;
    query.SetSQL(permissionsSql);
    query.Open();
    TPermissoes permissions;
    // Just the value 1 forbids; 0 or any other number leaves the command allowed.
    permissions.NO_Insert = query.FieldByName(QStringLiteral("NO_INSERT"))->AsInteger() == 1;
    permissions.NO_Update = query.FieldByName(QStringLiteral("NO_UPDATE"))->AsInteger() == 1;
    permissions.NO_Delete = query.FieldByName(QStringLiteral("NO_DELETE"))->AsInteger() == 1;
    return permissions;
}

// Works on a copy of the lines and returns it. For example, {"select * from t"} sorted by NOME
// with "DESC" becomes the select line, the WHERE marker, the ORDER BY marker and ORDER BY "NOME"
// DESC. Sorting that result by another field replaces the last two lines, so orderings do not pile
// up.
QStringList OrdenaPorCampo(QStringList lines, const QString& fieldName, const QString& direction)
{
    const bool hasWhere = lines.join(QLatin1Char('\n')).contains(WhereMarker);
    // The search runs from the end, so the last line with the marker counts, and that whole line
    // goes with all lines after it.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].contains(OrderByMarker)) {
            lines.erase(lines.begin() + i, lines.end());
            break;
        }
    }
    // The marker is put before the ordering because TF_FiltroGlobal2::Filtro keeps all lines from
    // the ORDER BY marker on as the ordering and cuts its conditions out before them.
    if (!hasWhere)
        lines << WhereMarker;
    lines << OrderByMarker << LinhaOrderBy(fieldName, direction);
    return lines;
}

// With an empty direction the line ends after the name, and SQL then sorts ascending.
QString LinhaOrderBy(const QString& fieldName, const QString& direction)
{
    QString orderBy = OrderByLine(fieldName);
    if (!direction.isEmpty())
        orderBy += QLatin1Char(' ') + direction;
    return orderBy;
}

// Both queries need the same columns in the same order, and `source` must be open. An empty source
// leaves the destination open and empty, which is how criteria deleted in the dialog are forgotten
// by the screen as well.
void CopiaCriterios(vdb::TQuery* destination, vdb::TQuery* source)
{
    destination->Close();
    destination->Open();
    source->First();
    while (!source->Eof()) {
        // When the destination is the dialog's Q_Criterio, this fires Q_CriterioAfterInsert, which
        // fills in default values; the loop below then overwrites them with the copied ones.
        destination->Append();
        for (int i = 0; i < source->FieldCount(); ++i)
            destination->Fields(i)->SetValue(source->Fields(i)->Value());
        source->Next();
        destination->Post();
    }
}

TF_EntryGrid5::TF_EntryGrid5(TComponentOwner* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    SetCaption(QStringLiteral("EntryGrid5"));
    SetClientSize(619, 323);
    setFont(DefaultFormFont());
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    SetPosition(poScreenCenter);
    KeyPreview = false;

    Template_Panel1 = new TPanel(this, QStringLiteral("Template_Panel1"));
    Template_Panel1->SetBevelOuter(bvNone);
    Template_Panel1->SetAlign(alTop);
    Template_Panel1->setFixedHeight(41);
    Panel_ToolBar = WhitePanel(Template_Panel1, QStringLiteral("Panel_ToolBar"), alTop, 37);
    Panel_TopToolBar = WhitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), alTop, 5);
    ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonHeight(26);
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetColor(Qt::white);
    ToolBar1->setFixedHeight(30);
    SetAlign(ToolBar1, alTop);

    Template_Separator1 = new TToolButton(ToolBar1, QStringLiteral("Template_Separator1"), tbsSeparator, 5);
    B_Novo = ToolBarButton(ToolBar1, QStringLiteral("B_Novo"), TCommand::New, QStringLiteral("&Novo"),
                        QStringLiteral("Cria um novo registro"), false);
    B_Altera = ToolBarButton(ToolBar1, QStringLiteral("B_Altera"), TCommand::Edit, QStringLiteral("&Altera"),
                          QStringLiteral("Altera o registro corrente"), true);
    B_Exclui = ToolBarButton(ToolBar1, QStringLiteral("B_Exclui"), TCommand::Delete, QStringLiteral("&Exclui"),
                          QStringLiteral("Exclui o registro corrente"), true);
    Template_Separator2 = new TToolButton(ToolBar1, QStringLiteral("Template_Separator2"), tbsDivider, 8);
    B_Localiza = ToolBarButton(ToolBar1, QStringLiteral("B_Localiza"), TCommand::Search, QStringLiteral("&Localiza"),
                            QStringLiteral("Localiza um registro"), false);
    B_Pesquisa_Principal = ToolBarButton(ToolBar1, QStringLiteral("B_Pesquisa_Principal"), TCommand::Search, QStringLiteral("&Pesquisa"),
                                      QStringLiteral("Localiza um registro"), false);
    // Hidden and without a handler in this class; a screen that shows it has to bind its click
    // too.
    B_Pesquisa_Principal->SetVisible(false);
    B_Filtro = ToolBarButton(ToolBar1, QStringLiteral("B_Filtro"), TCommand::Filter, QStringLiteral("&Filtro"),
                          QStringLiteral("Filtra os dados"), true);
    B_Print = ToolBarButton(ToolBar1, QStringLiteral("B_Print"), TCommand::Print, QStringLiteral("&Imprime"),
                         QStringLiteral("Imprime relatório de conferência"), true);
    Template_Separator3 = new TToolButton(ToolBar1, QStringLiteral("Template_Separator3"), tbsDivider, 8);
    B_Sair = ToolBarButton(ToolBar1, QStringLiteral("B_Sair"), TCommand::Exit, QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"), true);
    Bevel_Panel = new TBevel(Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    Bevel_Panel->SetAlign(alBottom);
    Bevel_Panel->setFixedHeight(3);
    Bevel_Panel->SetShape(bsBottomLine);

    // The lambdas call virtual handlers at the moment of the click, so an override in a derived
    // screen is reached although the binding is done in the base constructor.
    B_Altera->OnClick = [this](QObject* sender) { B_AlteraClick(sender); };
    B_Exclui->OnClick = [this](QObject* sender) { B_ExcluiClick(sender); };
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
    B_Filtro->OnClick = [this](QObject* sender) { B_FiltroClick(sender); };
    B_Print->OnClick = [this](QObject* sender) { B_PrintClick(sender); };
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = PopupItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Altera1 = PopupItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                       QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = PopupItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // A caption of "-" makes the item a separator line.
    N1 = PopupItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Filtro1 = PopupItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = PopupItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = PopupItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("-"));
    Sair1 = PopupItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4));
    Novo1->OnClick = [this](QObject* sender) { Novo1Click(sender); };
    Altera1->OnClick = [this](QObject* sender) { Altera1Click(sender); };
    Exclui1->OnClick = [this](QObject* sender) { Exclui1Click(sender); };
    Filtro1->OnClick = [this](QObject* sender) { Filtro1Click(sender); };
    Imprime1->OnClick = [this](QObject* sender) { Imprime1Click(sender); };
    Sair1->OnClick = [this](QObject* sender) { Sair1Click(sender); };
    SetPopupMenu(PopupMenu1);

    MainTable = new vdb::TQuery(this);
    MainTable->SetName(QStringLiteral("MainTable"));
    MainTable->DatabaseName = DataBaseAlias;
    // Edits stay in the query's cache until they are applied, and UPD_MainTable supplies the
    // statements for that. Its statements are not set here.
    MainTable->CachedUpdates = true;
    UPD_MainTable = new vdb::TUpdateSQL(this);
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
    MainTable->UpdateObject = UPD_MainTable;
    MainTable->AfterOpen = [this](vdb::TDataSet* dataSet) { MainTableAfterOpen(dataSet); };
    MainTable->AfterPost = [this](vdb::TDataSet* dataSet) { MainTableAfterPost(dataSet); };
    MainTable->AfterDelete = [this](vdb::TDataSet* dataSet) { MainTableAfterDelete(dataSet); };
    DS_MainTable = new vdb::TDataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    DS_MainTable->SetDataSet(MainTable);
    // Created after the buttons, the menu items and MainTable, since a notice from the data source
    // leads straight to Ativa_Desativa_Botoes, which uses all of them.
    rowsWatch_ = std::make_unique<RowsWatch>(*this, *DS_MainTable);

    Q_Criterio_Filtro2 = new vdb::TQuery(this);
    Q_Criterio_Filtro2->SetName(QStringLiteral("Q_Criterio_Filtro2"));
    Q_Criterio_Filtro2->DatabaseName = DataBaseAlias;
    Q_Criterio_Filtro2->SetSQL(criteriaSql());
    // The criteria exist in the cache alone: the select yields no rows, and the three update
    // statements below consist of nothing but an SQL comment, so they name no table to write to.
    Q_Criterio_Filtro2->CachedUpdates = true;
    Upd_Criterio = new vdb::TUpdateSQL(this);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    Upd_Criterio->ModifySQL = {QStringLiteral("/* inserido para permitir alterar */")};
    Upd_Criterio->InsertSQL = {QStringLiteral("/* inserido para permitir inserir */")};
    Upd_Criterio->DeleteSQL = {QStringLiteral("/* inserido para permitir excluir */")};
    Q_Criterio_Filtro2->UpdateObject = Upd_Criterio;

    // The library module may not exist yet; the translator then starts without a dispatcher.
    siLang_F_EntryGrid5 = new TsiLang(this, DataModule_Library ? DataModule_Library->siLangDispatcher_Main : nullptr,
                                      QStringLiteral("TF_EntryGrid5"), QStringLiteral("siLang_F_EntryGrid5"));
    for (QObject* captioned : std::initializer_list<QObject*>{B_Novo, B_Altera, B_Exclui, B_Localiza, B_Filtro, B_Print,
                                                              B_Sair, Novo1, Altera1, Exclui1, Filtro1, Imprime1, Sair1})
        siLang_F_EntryGrid5->AddComponent(captioned);
    // The trailing blank matters, because B_PrintClick appends the window caption directly to this
    // text.
    siLang_F_EntryGrid5->AddString(QStringLiteral("IDS_0"), QStringLiteral("Listagem "));

    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnClose = [this](QObject* sender, TCloseAction& action) { FormClose(sender, action); };
    OnDestroy = [this](QObject* sender) { FormDestroy(sender); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
}

// Defined here and not in the header because destroying rowsWatch_ needs the complete RowsWatch
// class. As a member it goes before the TForm base is torn down.
TF_EntryGrid5::~TF_EntryGrid5() = default;

void TF_EntryGrid5::FormCreate(QObject* /*Sender*/) {}

// The permissions must be read before MainTable opens, since its AfterOpen event already sets the
// buttons from them. An exception while reading them leaves the method before the main query is
// opened.
void TF_EntryGrid5::FormShow(QObject* /*Sender*/)
{
    Q_Criterio_Filtro2->Open();
    Application().ProcessMessages();
    permissions_ = LePermissoes(this);
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(QObject* /*Sender*/, TCloseAction& /*Action*/)
{
    // The remembered criteria last from one show to the next close: FormShow opens the query
    // again, and its statement returns no rows.
    Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy(QObject* /*Sender*/)
{
    MainTable->Close();
}

void TF_EntryGrid5::FormKeyPress(QObject* /*Sender*/, QChar& Key)
{
    EnterMovesOn(*this, Key, false);
}

void TF_EntryGrid5::B_AlteraClick(QObject* /*Sender*/) {}

void TF_EntryGrid5::B_ExcluiClick(QObject* /*Sender*/) {}

void TF_EntryGrid5::B_LocalizaClick(QObject* /*Sender*/)
{
    SetActiveControl(nullptr);
}

// Runs the filter dialog on MainTable. The guard deletes the dialog on every way out, also by an
// exception, and resets the member so that no dangling pointer stays behind.
void TF_EntryGrid5::B_FiltroClick(QObject* /*Sender*/)
{
    F_FiltroGlobal2 = new TF_FiltroGlobal2(this);
    const auto release = qScopeGuard([this] {
        delete F_FiltroGlobal2;
        F_FiltroGlobal2 = nullptr;
    });
    // Must come before Filtro, which shows the dialog with whatever rows Q_Criterio holds by then.
    CopiaCriterios(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
    F_FiltroGlobal2->Filtro(*MainTable);
    // OK turns true at the very end of Filtro, after the filtered query has opened. A cancelled
    // dialog, a refused criterion or a failed trial therefore leaves the remembered criteria as
    // they were.
    if (F_FiltroGlobal2->OK)
        CopiaCriterios(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick(QObject* /*Sender*/)
{
    // Without a grid there is nothing to list, so the command ends before a report is created.
    if (!Grid && !cxGridTV && !cxGridBandTV)
        return;
    auto* listagem = new TF_Listagem5(&Application());
    // The application is passed as owner, so without this guard the report would outlast the
    // click.
    const auto freeReport = qScopeGuard([listagem] { delete listagem; });
    if (Grid)
        listagem->CriaRelatorio(Grid);
    else if (cxGridTV)
        listagem->CriaRelatorio(cxGridTV);
    else
        listagem->CriaRelatorio(cxGridBandTV);
    // With the untranslated text and the caption set in the constructor, the title reads "Listagem
    // EntryGrid5".
    listagem->QRLabel1->Caption = siLang_F_EntryGrid5->GetTextOrDefault(QStringLiteral("IDS_0")) + Caption();
    listagem->Preview();
}

void TF_EntryGrid5::B_SairClick(QObject* /*Sender*/)
{
    Close();
}

void TF_EntryGrid5::Novo1Click(QObject* /*Sender*/)
{
    B_Novo->Click();
}

void TF_EntryGrid5::Altera1Click(QObject* /*Sender*/)
{
    B_Altera->Click();
}

void TF_EntryGrid5::Exclui1Click(QObject* /*Sender*/)
{
    B_Exclui->Click();
}

void TF_EntryGrid5::Filtro1Click(QObject* /*Sender*/)
{
    B_Filtro->Click();
}

void TF_EntryGrid5::Imprime1Click(QObject* /*Sender*/)
{
    B_Print->Click();
}

void TF_EntryGrid5::Sair1Click(QObject* /*Sender*/)
{
    B_Sair->Click();
}

void TF_EntryGrid5::MainTableAfterOpen(vdb::TDataSet* /*DataSet*/)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(vdb::TDataSet* /*DataSet*/)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete(vdb::TDataSet* /*DataSet*/)
{
    Ativa_Desativa_Botoes();
}

// With an open but empty MainTable and no prohibitions, B_Novo is enabled while the visible
// B_Altera, B_Exclui and B_Print are disabled. It changes no data, so it can be called as often as
// needed.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->SetEnabled(!permissions_.NO_Insert);
    // Active is tested first, so a closed query counts as having no rows and IsEmpty is not asked.
    const bool hasRows = MainTable->Active() && !MainTable->IsEmpty();
    setEnabledWhileVisible(B_Altera, hasRows);
    setEnabledWhileVisible(B_Exclui, hasRows && !permissions_.NO_Delete);
    setEnabledWhileVisible(B_Print, hasRows);
    // The items read the state back from the buttons, so these lines have to stay after the ones
    // that set the buttons.
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    Imprime1->SetEnabled(B_Print->Enabled());
}

// Passes no direction, so a repeated click on the same title gives the same ordering and does not
// reverse it.
void TF_EntryGrid5::CliqueTitulo(TColumn* Column)
{
    const WaitCursor wait;
    reorder(Column->Grid()->DataSet(), Column->FieldName(), {});
}

void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridTableView* pGrid, TcxCustomGridColumn* /*Column*/)
{
    const WaitCursor wait;
    // The view is looked up by name among this screen's components and not taken from the
    // argument. A view with an unknown name, or of another class, gives null and the click does
    // nothing.
    auto* view = qobject_cast<TcxGridDBTableView*>(FindComponent(pGrid->objectName()));
    const TcxGridColumn* focused = view ? view->Controller().FocusedColumn() : nullptr;
    if (!focused)
        return;
    // A column that is not sorted yet gets "ASC"; one shown ascending gets "DESC", and one shown
    // descending goes back to "ASC".
    const QString direction = IIf(focused->SortOrder() == soAscending, QStringLiteral("DESC"), QStringLiteral("ASC")).toString();
    reorder(view->DataController().DataSource() ? view->DataController().DataSource()->DataSet() : nullptr,
            focused->FieldName(), direction);
}

// Serves both kinds of grid. A null dataset or one that is not a TQuery has no statement to
// rewrite and is left alone. When the query is MainTable, opening it also refreshes the buttons
// through AfterOpen.
void TF_EntryGrid5::reorder(vdb::TDataSet* dataSet, const QString& fieldName, const QString& direction)
{
    auto* query = qobject_cast<vdb::TQuery*>(dataSet);
    if (!query)
        return;
    query->SetSQL(OrdenaPorCampo(query->SQL(), fieldName, direction));
    query->Open();
}
